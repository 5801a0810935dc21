// One page display: the engine draws the page content and the drawn annotations on the device,
// then hands it the page's links.
#pragma once

#include "raster/raster_output_dev.h"

#include <PDFDoc.h>

namespace quillon {

// dpi in both directions, no extra rotation; the page is the media box clipped to the crop box.
void displayPageWithLinks(PDFDoc& doc, RasterOutputDev& device, int page, double dpi);

} // namespace quillon
