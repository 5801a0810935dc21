// The device every document gets (one for each thread that draws its pages): sets up the page
// bitmap at each page start and draws images and stencil masks, keeping DCT-encoded masks as files.
#pragma once

#include "raster/mask_files.h"
#include "raster/raster_output_dev.h"

#include <memory>
#include <string>

namespace quillon {

class PageOutputDev : public RasterOutputDev {
  public:
    // folderText starts the names of the mask files ("<folderText>-000.jpg", ...).
    explicit PageOutputDev(std::string folderText);
    // A device for another thread drawing pages of the same document: it keeps masks in the files
    // of the document's first device.
    explicit PageOutputDev(std::shared_ptr<MaskFiles> maskFiles);

    void startPage(int pageNum, GfxState* state, XRef* xref) override;
    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                       bool interpolate, bool inlineImg) override;
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                   GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                   bool inlineImg) override;

    int pageNumber() const { return m_pageNumber; }
    // Whether sampled images are kept at the size they are drawn rather than their own (see
    // ImageTarget); off unless set.
    void setImagesAsDrawn(bool asDrawn) { m_imagesAsDrawn = asDrawn; }
    bool imagesAsDrawn() const { return m_imagesAsDrawn; }
    const MaskFiles& maskFiles() const { return *m_maskFiles; }
    const std::shared_ptr<MaskFiles>& sharedMaskFiles() const { return m_maskFiles; }

  private:
    std::shared_ptr<MaskFiles> m_maskFiles;
    int m_pageNumber = 0;
    bool m_imagesAsDrawn = false;
};

} // namespace quillon
