// One queued conversion: a PDF file and the index page of the site it becomes.
#pragma once

#include <string>

namespace quillon {

struct ConversionJob {
    std::string pdfPath;
    std::string htmlPath; // the site's "index.htm", or the page file in one-page mode
};

} // namespace quillon
