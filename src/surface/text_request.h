// The preparation of a text call that painting and recording share: ligature, angle, font
// description, face mapping, vertical glyph placement, escapement, and the font itself.
#pragma once

#include "surface/font.h"

#include <cstdint>
#include <vector>

namespace quillon {

struct PreparedText {
    int x = 0; // start of the baseline after the vertical-glyph move
    int y = 0;
    std::vector<std::uint16_t> text; // the code units to draw
    LogFont logFont;                 // the description the font was made with (face included)
    SharedFont font;                 // null when prepared for recording
};

// What the text is prepared for. Recording keeps the description only, so it needs to know that a
// font can be made, not the font itself.
enum class TextUse { Painting, Recording };

// Null result (false) when there is nothing to draw: text or font name missing, length below 1,
// or no font could be made with the mapped face nor with the default face.
bool PrepareText(int x, int y, const std::uint16_t* text, int length, const char* fontName, int fontWidth,
                 int fontHeight, int bold, int italic, double angle, int vertical, std::uint32_t charSet,
                 TextUse use, PreparedText& out);

// Forgets the font-name mappings that text calls of this thread keep (each name is mapped once,
// as mapping compares it with every installed family), so that a page maps its names afresh.
void ForgetMappedFaces();

} // namespace quillon
