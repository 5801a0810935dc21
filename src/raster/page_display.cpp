#include "raster/page_display.h"

#include "raster/annotation_display.h"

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
void displayPageWithLinks(PDFDoc& doc, RasterOutputDev& device, int page, double dpi) {
    doc.displayPage(&device, page, dpi, dpi, 0, /*useMediaBox=*/true, /*crop=*/true, /*printing=*/false,
                    pageEnds, &device, drawsAnnotation, nullptr);
    doc.processLinks(&device, page);
}

} // namespace quillon
