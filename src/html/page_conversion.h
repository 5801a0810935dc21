// One displayed page into its files: the background picture and the HTML page over it.
#pragma once

#include "html/page_html.h"
#include "quillon/quillon.h"

#include <string>

namespace quillon {

// Makes the picture of page beside htmlPath and writes the HTML page (links may be null); in one
// page the next page then goes below this one. False when the page could not be written.
bool ConvertPageToHtml(PageObject& page, const PageLinkList* links, const std::string& htmlPath,
                       PageWriting& writing);

} // namespace quillon
