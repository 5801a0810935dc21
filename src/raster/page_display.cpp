#include "raster/page_display.h"

#include "raster/annotation_display.h"
#include "raster/page_annotations.h"

namespace quillon {

namespace {

// The engine asks between operators whether to go on: a page that has passed one of its limits
// ends there, keeping what it drew, and so does a page whose drawing was abandoned.
bool pageEnds(void* device) {
    auto& raster = *static_cast<RasterOutputDev*>(device);
    return raster.pagesAbandoned() || raster.checkPageLimits() != PageLimit::None;
}

} // namespace

// The engine reports links only when asked after the display, while the page's matrix still holds.
// Both read the page's annotations, which the engine would then keep for as long as the document
// is open: on the index of a long manual, hundreds of links a page, tens of megabytes over the
// document. They are given back once the links are in.
void displayPageWithLinks(PDFDoc& doc, RasterOutputDev& device, int page, double dpi) {
    doc.displayPage(&device, page, dpi, dpi, 0, /*useMediaBox=*/true, /*crop=*/true, /*printing=*/false,
                    pageEnds, &device, drawsAnnotation, nullptr);
    doc.processLinks(&device, page);
    if (Page* shown = doc.getPage(page))
        releaseAnnotations(*shown);
}

} // namespace quillon
