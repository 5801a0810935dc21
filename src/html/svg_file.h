// A page object written as a plain SVG document: its text runs, lines and polygons.
#pragma once

#include "quillon/quillon.h"

#include <string>

namespace quillon {

// The document's text, each line feed stored as CR LF by the caller's writer: the prologue, one
// element per text run, line and polygon in the page's order, then the end. Images and clip
// changes are left out; so is a run whose text converts to nothing.
std::string SvgDocument(const PageObject& page);

// Writes SvgDocument(page) to path. False when the file could not be made.
bool WriteSvgFile(const PageObject& page, const std::string& path);

} // namespace quillon
