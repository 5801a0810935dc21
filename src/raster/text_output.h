// Text of a displayed page: each glyph the engine reports becomes one text call of the drawing
// surface, with the glyph's Unicode text, its device position and advance, and a font
// description (cleaned name, bold, italic, pixel size, angle, colours, render mode, vertical).
#pragma once

#include "raster/display_font_cache.h"
#include "raster/document_fonts.h"
#include "raster/font_names.h"
#include "raster/font_programs.h"
#include "surface/region.h"

#include <CharTypes.h>
#include <GfxFont.h>
#include <GfxState.h>
#include <XRef.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quillon {

class TextOutput {
  public:
    // Remembers the cross-reference table for font look-ups, empties the display-font cache and
    // keeps the document's fonts and embedded font programs from now on (for as long as this
    // object lives).
    void startDoc(XRef* xref);
    // Forgets the current font and its binding, the marked content a previous page left open and
    // the font-name mappings of the previous page.
    void startPage();
    // Binds the state's font to a display font (through the cache).
    void updateFont(GfxState* state);
    // One glyph: x, y, dx, dy, originX and originY in user space, u the glyph's Unicode values.
    // Drawn with the surface's clip set to clip.
    void drawChar(GfxState* state, const Region& clip, double x, double y, double dx, double dy,
                  double originX, double originY, CharCode code, int nBytes, const Unicode* u, int uLen);

  private:
    // What every glyph of one document font shares; worked out once per font.
    struct FontFacts {
        std::shared_ptr<GfxFont> font;
        CleanFontName name;
        int bold = 0;   // 0, 1 (said by the name) or the font's bold flag 0x40000
        int italic = 0; // 0, 1 (said by the name) or the font's italic flag 0x40
        std::uint32_t charSet = 1;
    };

    const FontFacts& factsOf(const std::shared_ptr<GfxFont>& font);
    void emitGlyph(GfxState* state, const Region& clip, int x, int y, int dx, const Unicode* u, int uLen);

    XRef* m_xref = nullptr;
    // The engine builds a page's fonts for every page; they are built once, and their programs
    // decoded once. Each drawing thread has a device and a document of its own, so these are its
    // thread's alone.
    std::optional<FontPrograms> m_fontPrograms;
    std::optional<DocumentFonts> m_documentFonts;
    DisplayFontCache m_cache;
    const DisplayFont* m_displayFont = nullptr;
    // The facts of the fonts of the page under way, the first one met first.
    static constexpr std::size_t kMaxPageFacts = 64;
    std::vector<FontFacts> m_pageFacts;
    bool m_type3Reported = false;
};

} // namespace quillon
