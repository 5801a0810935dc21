// How cairo strokes with a pen and paints in a colour, for the device context and for the stamps of
// its short lines, which must paint alike.
#pragma once

#include "surface/pen_brush.h"

#include <cairo.h>

namespace quillon {

void SetSourceColor(cairo_t* cr, ColorRef color);

// Strokes the current path. Geometric pens keep their width, ends and joins; dash patterns are
// measured in pen widths, starting dashOffset into the pattern. Cosmetic pens are one pixel wide.
void StrokePath(cairo_t* cr, const Pen& pen, double dashOffset = 0);

} // namespace quillon
