// The pixels the rasterizer covers for a short line from pixel centre to pixel centre, worked out
// once for each pen and each offset from the line's start to its end, and stamped from then on.
// The outline of a small curved fill is dozens of lines a pixel or two long, and a page of plots
// holds hundreds of thousands of them: stroking each took most of the time its page took to paint.
// A line's pixels move with it by whole pixels, so a stamp is exact wherever the line lies.
#pragma once

#include "surface/pen_brush.h"

#include <vector>

namespace quillon {

// The pixels of one row, relative to the line's start: columns left to right - 1 of row dy.
struct StampSpan {
    int dy;
    int left;
    int right;
};

// The spans of the line from its start to the offset (dx, dy) as StrokePath (pen_stroke.h) paints it
// with pen, or null when the line is longer than a stamp or the pen wider or dashed. Kept for this
// thread; the spans stay valid until the next call.
const std::vector<StampSpan>* LineStamp(int dx, int dy, const Pen& pen);

} // namespace quillon
