// The bookmark page of a converted site: the outline file read back and turned into tree-building script.
#pragma once

#include "quillon/quillon.h"

#include <string>
#include <vector>

namespace quillon {

// One line of the outline file.
struct BookmarkItem {
    int level = 0;     // the tabs that begin the line
    std::string title; // UTF-8, already escaped for HTML (& " < >)
    int page = 1;      // page number from 1; 1 when the line names none
};

// Writes the document's outline into a file of this call's own, reads it back into items and
// removes it. Returns the number of items; 0 when the document has no outline or the file cannot be read.
int ReadOutlineFile(DocumentHandle* handle, std::vector<BookmarkItem>& items);

// The end of the bookmark page: the script that builds the bookmark tree, and the end of the page.
// title is the PDF file's base name (UTF-8) and names the root. Items link to page files numbered
// from 1 at page first; an item whose page lies outside first..last links to 0.
std::string BookmarkPageEnd(DocumentHandle* handle, const std::string& title, int first, int last);

// Appends an end made by BookmarkPageEnd to outputFolder/pg_bmark.htm, whose head, copied from the
// support files, loads the tree script and ends inside an open script element.
void WriteBookmarkPageEnd(const std::string& outputFolder, const std::string& end);

} // namespace quillon
