#include "raster/page_display.h"

#include "raster/annotation_display.h"

namespace quillon {

// The engine reports links only when asked after the display, while the page's matrix still holds.
void displayPageWithLinks(PDFDoc& doc, RasterOutputDev& device, int page, double dpi) {
    doc.displayPage(&device, page, dpi, dpi, 0, /*useMediaBox=*/true, /*crop=*/true, /*printing=*/false,
                    nullptr, nullptr, drawsAnnotation, nullptr);
    doc.processLinks(&device, page);
}

} // namespace quillon
