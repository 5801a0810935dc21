#include "raster/page_display.h"

#include "raster/annotation_display.h"

namespace quillon {

namespace {

// The engine asks between operators whether to go on: a page that has passed one of its limits
// ends there, keeping what it drew.
bool pagePassedLimit(void* device) {
    return static_cast<RasterOutputDev*>(device)->checkPageLimits() != PageLimit::None;
}

} // namespace

// The engine reports links only when asked after the display, while the page's matrix still holds.
void displayPageWithLinks(PDFDoc& doc, RasterOutputDev& device, int page, double dpi) {
    doc.displayPage(&device, page, dpi, dpi, 0, /*useMediaBox=*/true, /*crop=*/true, /*printing=*/false,
                    pagePassedLimit, &device, drawsAnnotation, nullptr);
    doc.processLinks(&device, page);
}

} // namespace quillon
