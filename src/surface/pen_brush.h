// Pens and brushes: plain descriptions of how lines are stroked and areas filled.
#pragma once

#include "surface/gdi_types.h"

namespace quillon {

struct Brush {
    int style = BS_SOLID; // BS_SOLID or BS_HATCHED
    int hatch = HS_HORIZONTAL;
    ColorRef color = kBlack;
};

inline Brush CreateSolidBrush(ColorRef color) {
    return Brush{BS_SOLID, HS_HORIZONTAL, color};
}
inline Brush CreateHatchBrush(int hatch, ColorRef color) {
    return Brush{BS_HATCHED, hatch, color};
}

struct Pen {
    int style = PS_SOLID; // dash style | end | join | PS_GEOMETRIC
    int width = 1;
    ColorRef color = kBlack;
};

// A geometric pen: width in pixels, ends and joins as the style says; only solid brushes are used.
inline Pen ExtCreatePen(int style, int width, const Brush& brush) {
    return Pen{style, width, brush.color};
}

// A cosmetic pen: round ends and joins.
inline Pen CreatePen(int style, int width, ColorRef color) {
    return Pen{style, width, color};
}

} // namespace quillon
