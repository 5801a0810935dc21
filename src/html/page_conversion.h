// One displayed page into its files: the background picture and the HTML page over it.
#pragma once

#include "html/page_background.h"
#include "html/page_html.h"
#include "quillon/quillon.h"

#include <string>

namespace quillon {

// Makes the picture of page beside htmlPath and writes the HTML page (links may be null); in one
// page the next page then goes below this one. False when the page could not be written.
// paintedEarly, when given, holds the picture as far as it was painted while page was recorded.
bool ConvertPageToHtml(PageObject& page, const PageLinkList* links, const std::string& htmlPath,
                       PageWriting& writing, PagePicture* paintedEarly = nullptr);

} // namespace quillon
