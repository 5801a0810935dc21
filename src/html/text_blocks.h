// The text layer of a written page: the horizontal text runs as positioned blocks in their font
// classes, and the script that fits them to the places the PDF gives them.
#pragma once

#include "html/font_classes.h"
#include "html/text_file.h"
#include "quillon/quillon.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// The blocks of page's horizontal text, each top moved down by pageTop. Runs of one font that
// follow each other on a line, each at most charSpaces pixels further right (0: none), share a
// block in the class of the first; with checkSpaces a blank stands for a wide gap. With fitWidths
// the blocks are written for FitScript: each carries the width its runs cover, its text is cut into
// parts placed where the PDF has them, runs of other fonts on its line stay in it, and the text is
// what a reader searches for (accents joined with their letters, ideographs for Kangxi radicals).
// Right-to-left text is written in reading order in both forms. Every run's class must be in
// fontClasses. The blocks are appended to the text of file, which goes out to the file as it grows:
// on a page of tens of thousands of glyphs they are megabytes.
void AppendTextBlocks(TextFileWriter& file, const PageObject& page, const FontClassTable& fontClasses,
                      std::int64_t pageTop, bool checkSpaces, int charSpaces, bool fitWidths);

// The script element, written after the blocks of a page, that fits them with the faces of the
// browser showing them.
std::string_view FitScript();

} // namespace quillon
