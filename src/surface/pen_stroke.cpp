/*
 * Turns a Pen into cairo stroke settings and strokes the path already built on cr. SetSourceColor
 * scales each byte channel of a ColorRef to cairo's 0 to 1 range. StrokePath takes the width,
 * caps, joins and dash pattern from the pen style, then paints in the pen colour.
 */
#include "surface/pen_stroke.h"

#include <algorithm>
#include <vector>

namespace quillon {

void SetSourceColor(cairo_t* cr, ColorRef color) {
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

void StrokePath(cairo_t* cr, const Pen& pen, double dashOffset) {
    const int dash = pen.style & PS_STYLE_MASK;
    if (dash == PS_NULL) {
        // Discarding the path keeps it from carrying into the next drawing call on cr. Nothing is
        // painted.
        cairo_new_path(cr);
        return;
    }
    const bool geometric = (pen.style & PS_GEOMETRIC) != 0;
    // A width of 0 or less becomes 1, so no dash length built from w is zero.
    const double width = std::max(1, pen.width);
    cairo_set_line_width(cr, width);
    if (geometric) {
        const int end = pen.style & PS_ENDCAP_MASK;
        cairo_set_line_cap(cr, end == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                               : end == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_ROUND);
        const int join = pen.style & PS_JOIN_MASK;
        cairo_set_line_join(cr, join == PS_JOIN_MITER   ? CAIRO_LINE_JOIN_MITER
                                : join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_ROUND);
    } else {
        // Non-geometric pens ignore the cap and join bits in the style and always draw round.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
    const double w = width;
    std::vector<double> pattern;
    switch (dash) {
    case PS_DASH:
        // Dash lengths scale with the width: a pen 2 wide gives 6 on, 2 off.
        pattern = {3 * w, w};
        break;
    case PS_DOT:
        pattern = {w, w};
        break;
    case PS_DASHDOT:
        pattern = {3 * w, w, w, w};
        break;
    case PS_DASHDOTDOT:
        pattern = {3 * w, w, w, w, w, w};
        break;
    default:
        break;
    }
    // Solid and other styles leave pattern empty, and a count of 0 turns dashing off. Setting it
    // on every stroke keeps a dash from an earlier stroke on cr from lingering.
    cairo_set_dash(cr, pattern.data(), int(pattern.size()), dashOffset);
    SetSourceColor(cr, pen.color);
    cairo_stroke(cr);
}

} // namespace quillon
