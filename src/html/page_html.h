// The page writer: one recorded page as an HTML page with its background picture at the top left,
// the links as an image map over the picture, the horizontal text as positioned runs on top and the
// links again as anchors above the text, so that a click on a link's words follows it.
#pragma once

#include "html/font_classes.h"
#include "quillon/quillon.h"

#include <string>

namespace quillon {

// How the pages of one file are written: each page on its own, starting afresh, or all pages of
// the file into one page, sharing one value for the whole file.
struct PageWriting {
    // All pages appended to one "index.htm" beside their page files, each below the one before,
    // with one growing font-class table.
    bool onePage = false;
    // Added to every top coordinate written; grows by each page's height plus 10 in one page, up
    // to the largest int.
    int pageTop = 0;
    FontClassTable fontClasses;
};

// Writes htmlPath (or, in one page, appends to index.htm in its folder) for page, whose picture is
// picturePath; links may be null. Every element but the text runs is removed from the page and
// freed first. Text and names from the PDF are escaped for the place they land; a link that would
// run script is left out. False when the file could not be opened or written.
bool WritePageHtml(PageObject& page, const PageLinkList* links, const std::string& htmlPath,
                   const std::string& picturePath, PageWriting& writing);

} // namespace quillon
