// The two rules that make device coordinates integers, held inside a range where every value a
// page can use fits an int: coordinates in a PDF may be anything, NaN included.
#pragma once

#include <cmath>

namespace quillon {

// Far beyond every page, bitmap and region, and still an int when doubled or when two are subtracted.
inline constexpr double kCoordinateLimit = 1 << 29;

// Truncation toward zero.
inline int truncCoordinate(double v) {
    if (std::isnan(v))
        return 0;
    return int(std::fmax(-kCoordinateLimit, std::fmin(kCoordinateLimit, v)));
}

// v + 0.5, truncated toward zero.
inline int roundCoordinate(double v) {
    return truncCoordinate(v + 0.5);
}

} // namespace quillon
