// The font-class table of the page writer: one CSS class per distinct font of the horizontal text,
// numbered in the order the fonts first appear.
#pragma once

#include "quillon/quillon.h"

#include <string>
#include <vector>

namespace quillon {

// What makes two text runs share a class; every other field of a run may differ.
struct FontClass {
    std::int32_t fontHeight = 0;
    std::string faceName;
    std::uint32_t color = 0;
    std::int32_t bold = 0;
    std::int32_t italic = 0;

    friend bool operator==(const FontClass&, const FontClass&) = default;
};

// The classes in use: one table for a page, or for a file when all pages go into one page. The
// position of an entry is its class number (CSS name "ft" and the number).
using FontClassTable = std::vector<FontClass>;

// The key of a run.
FontClass FontClassOf(const TextRun& run);

// The number of the first class of table that matches run, or -1.
int FindFontClass(const FontClassTable& table, const TextRun& run);

// The class's number, appending it to table when no class matches yet.
int AddFontClass(FontClassTable& table, const TextRun& run);

// The style-sheet line that defines class number, ended by '\n'. With a generic family, the face is
// followed by the CSS generic family it belongs to (serif, sans-serif or monospace), which a
// browser takes when it lacks the face.
std::string FontClassStyle(int number, const FontClass& fontClass, bool withGenericFamily = false);

} // namespace quillon
