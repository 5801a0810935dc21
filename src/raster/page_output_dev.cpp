#include "raster/page_output_dev.h"

#include "raster/image_drawing.h"
#include "surface/drawing_surface.h"
#include "surface/page_object.h"

namespace quillon {

PageOutputDev::PageOutputDev(std::string folderText)
    : m_maskFiles(std::make_shared<MaskFiles>(std::move(folderText))) {}

PageOutputDev::PageOutputDev(std::shared_ptr<MaskFiles> maskFiles) : m_maskFiles(std::move(maskFiles)) {}

// A page too large for the bitmap limit leaves the bitmap empty: nothing is painted, but the page
// is still recorded when a page object is being built.
void PageOutputDev::startPage(int pageNum, GfxState* state, XRef* xref) {
    m_pageNumber = pageNum;
    RasterOutputDev::startPage(pageNum, state, xref);
    // While a page object is recorded nothing paints into the page bitmap and the page's size comes
    // from the device, so the bitmap is left as it is: making and whitening a page-sized bitmap was
    // a fifth of converting a one-page file.
    if (PageObject* page = GetCurrentPageObject()) {
        // Known from the start, for a picture painted while the page is recorded.
        page->width = pageWidth();
        page->height = pageHeight();
        return;
    }
    DibBitmap& bitmap = PageBitmap();
    bitmap.Destroy();
    if (bitmap.CreateWithDepth(pageWidth(), pageHeight(), 24))
        bitmap.Fill(kWhite);
}

void PageOutputDev::drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                  bool invert, bool, bool inlineImg) {
    drawStencilMask(*state, ref, str, width, height, invert, inlineImg,
                    ImageTarget{clipRegion(), pageWidth(), pageHeight(), m_imagesAsDrawn}, *m_maskFiles);
}

void PageOutputDev::drawImage(GfxState* state, Object*, Stream* str, int width, int height,
                              GfxImageColorMap* colorMap, bool, const int* maskColors, bool inlineImg) {
    drawSampledImage(*state, str, width, height, *colorMap, maskColors, inlineImg,
                     ImageTarget{clipRegion(), pageWidth(), pageHeight(), m_imagesAsDrawn});
}

} // namespace quillon
