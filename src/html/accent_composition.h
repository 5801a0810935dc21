// Accents that a PDF draws as glyphs of their own over a letter (TeX sets \"u so), joined with
// their letter into the one character a reader searches for and copies.
#pragma once

namespace quillon {

// The combining mark an accent glyph stands for (a combining mark itself, Latin, Hebrew or Arabic,
// or the spacing form of a Latin one such as U+00A8 DIAERESIS), or 0 for anything else.
char16_t CombiningAccent(char16_t c);

// The precomposed character of a Latin letter (or dotless i) and a combining mark, or 0 when there
// is none.
char16_t ComposeAccent(char16_t letter, char16_t mark);

} // namespace quillon
