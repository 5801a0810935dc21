// The page writer: one recorded page as an HTML page with its background picture at the top left,
// the links as an image map over the picture, the horizontal text as positioned runs on top and the
// links again as anchors above the text, so that a click on a link's words follows it.
#pragma once

#include "quillon/quillon.h"

#include <string>

namespace quillon {

// Added to every top coordinate written. Set to 0 by the converter for every file; grows by each
// page's height plus 10 when all pages of a file go into one page.
extern int g_pageTop;

// All pages of a file appended to one "index.htm", each below the one before, with one growing
// font-class table. Set by the converter for every file.
extern bool g_bOneHtmlPage;

// Writes htmlPath (or, with g_bOneHtmlPage, appends to index.htm in its folder) for page, whose
// picture is picturePath; links may be null. Every element but the text runs is removed from the
// page and freed first. Text and names from the PDF are escaped for the place they land; a link
// that would run script is left out. False when the file could not be opened or written.
bool WritePageHtml(PageObject& page, const PageLinkList* links, const std::string& htmlPath,
                   const std::string& picturePath);

} // namespace quillon
