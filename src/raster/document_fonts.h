// The fonts of a document built once. The engine builds every font of a page's resources anew for
// each page it displays: it reads each font's widths, encoding and ToUnicode map and looks into
// its embedded program for the program's type, the same work on every page. While a DocumentFonts
// object lives, each font that resources name by an indirect reference is built once for the
// object's document and handed to every later page that names it under the same tag.
#pragma once

#include <XRef.h>

#include <cstddef>

namespace quillon {

class DocumentFonts {
  public:
    // Keeps the fonts of the document whose cross-reference table is xref from now on.
    explicit DocumentFonts(XRef* xref);
    // Frees them (before the document goes); later pages of that document build their fonts anew.
    ~DocumentFonts();
    DocumentFonts(const DocumentFonts&) = delete;
    DocumentFonts& operator=(const DocumentFonts&) = delete;

    // About what one document keeps at most (widths, encodings, Unicode and glyph maps): beyond
    // it, fonts are built for every page as before.
    static constexpr std::size_t kMaxBytes = 8u << 20;

    // How many fonts are kept for the document, and how many times one was handed out again.
    std::size_t keptCount() const;
    std::size_t reuseCount() const;

  private:
    XRef* m_xref;
};

} // namespace quillon
