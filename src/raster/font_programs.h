// Embedded font programs decoded once per document. The engine builds every font of a page's
// resources anew for each page it displays, and most of that work is decoding each embedded font
// program, which is the same bytes on every page. While a FontPrograms object lives, the engine's
// reader of embedded font programs keeps what it decodes for the object's document and hands the
// kept bytes out again.
#pragma once

#include <XRef.h>

#include <cstddef>

namespace quillon {

class FontPrograms {
  public:
    // Keeps the font programs of the document whose cross-reference table is xref from now on.
    explicit FontPrograms(XRef* xref);
    // Frees them; later reads for that document decode again.
    ~FontPrograms();
    FontPrograms(const FontPrograms&) = delete;
    FontPrograms& operator=(const FontPrograms&) = delete;

    // What one document keeps at most: beyond it, programs are decoded for every use as before.
    static constexpr std::size_t kMaxBytes = 16u << 20;

    // How many programs are kept for the document, and how many reads were served from them.
    std::size_t keptCount() const;
    std::size_t reuseCount() const;

  private:
    XRef* m_xref;
};

} // namespace quillon
