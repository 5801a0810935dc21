// The outline text file: a document's bookmarks, one line each, for the site writer and outside programs.
//
// Each line: one tab per nesting level, the title, and for an item with a destination "<>," and nine
// integers (page from 1 or 0, left, top, right, bottom, zoom, change-left, change-top, change-zoom).
// Lines end in CR LF; the text is in the code page of the written pages.
#pragma once

#include "platform/resource_limits.h"

#include <string>

class GooString;
class PDFDoc;

namespace quillon {

// "outlines.txt" in the program folder when the program may write there; otherwise (an installed
// program in a folder its users cannot write) in the user's cache folder, which is made when missing.
// Empty when neither can be written.
std::string outlineFilePath();

// A title as the outline file stores it: text with a UTF-16 byte-order mark and PDFDocEncoding text
// both converted into the code page; in UTF-16 text a double quote becomes a blank; the text ends at
// its first zero character; control characters (line breaks, tabs) become blanks, so that a title
// keeps to its own line and cannot pose as a deeper level; its "<>," is written as "&#60;>,", so
// that it cannot pose as the destination's mark; at most kMaxOutlineTitleLength characters.
std::string outlineTitleText(const GooString& title);

// Writes the outline of document into the outline file, replacing any earlier one, and copies the
// file's name into buffer (size bytes). 1 when the document has an outline whose Count is positive
// and the file was written completely; else 0, and no outline file is left behind. A name that does
// not fit into buffer leaves it empty and gives 0.
int WriteOutlineFile(PDFDoc& document, char* buffer, int size);

// The outline of document in a file of one conversion's own, in the format above: a new name with
// mode 0600 in the user's runtime folder (else the cache folder), so that conversions running at the same
// time, and other users of a shared install, never read each other's bookmarks. The file goes with the
// object.
class PrivateOutlineFile {
  public:
    explicit PrivateOutlineFile(PDFDoc& document);
    ~PrivateOutlineFile();
    PrivateOutlineFile(const PrivateOutlineFile&) = delete;
    PrivateOutlineFile& operator=(const PrivateOutlineFile&) = delete;

    // The file's name; empty when the document has no outline or the file could not be written.
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

} // namespace quillon
