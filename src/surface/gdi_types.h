// Plain values of the drawing layer: colours, points, rectangles and the constants of its calls.
#pragma once

#include "platform/resource_limits.h"
#include "quillon/quillon.h"

#include <algorithm>
#include <cstdint>

namespace quillon {

// 0x00BBGGRR: red in the low byte.
using ColorRef = std::uint32_t;

constexpr ColorRef RGB(int red, int green, int blue) {
    return ColorRef(red & 0xFF) | ColorRef(green & 0xFF) << 8 | ColorRef(blue & 0xFF) << 16;
}
constexpr int GetRValue(ColorRef c) {
    return int(c & 0xFF);
}
constexpr int GetGValue(ColorRef c) {
    return int(c >> 8 & 0xFF);
}
constexpr int GetBValue(ColorRef c) {
    return int(c >> 16 & 0xFF);
}

inline constexpr ColorRef kWhite = 0xFFFFFF;
inline constexpr ColorRef kBlack = 0x000000;

using Point = PagePoint;

// Left and top inside, right and bottom outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return left >= right || top >= bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The pixels both rectangles hold (empty when none).
inline Rect Intersection(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

struct Size {
    int cx = 0;
    int cy = 0;
};

// Polygon fill modes.
inline constexpr int ALTERNATE = 1; // even-odd
inline constexpr int WINDING = 2;   // non-zero winding

// Region combination modes.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_COPY = 5;

// Pen styles: the dash style in the low bits, end and join in the higher ones.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_STYLE_MASK = 0x0000000F;
inline constexpr int PS_ENDCAP_ROUND = 0x00000000;
inline constexpr int PS_ENDCAP_SQUARE = 0x00000100;
inline constexpr int PS_ENDCAP_FLAT = 0x00000200;
inline constexpr int PS_ENDCAP_MASK = 0x00000F00;
inline constexpr int PS_JOIN_ROUND = 0x00000000;
inline constexpr int PS_JOIN_BEVEL = 0x00001000;
inline constexpr int PS_JOIN_MITER = 0x00002000;
inline constexpr int PS_JOIN_MASK = 0x0000F000;
inline constexpr int PS_COSMETIC = 0x00000000;
inline constexpr int PS_GEOMETRIC = 0x00010000;

// Brush styles and hatches.
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_HATCHED = 2;
inline constexpr int HS_HORIZONTAL = 0;

// Background modes, text alignment, mapping mode, stretch mode.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int TA_LEFT = 0;
inline constexpr int TA_TOP = 0;
inline constexpr int TA_BASELINE = 24;
inline constexpr int MM_TEXT = 1;
inline constexpr int COLORONCOLOR = 3;

// Raster operations of the bit-block transfers.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t SRCAND = 0x008800C6;
inline constexpr std::uint32_t SRCINVERT = 0x00660046;

// Bitmap compression and colour-table use.
inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t BI_BITFIELDS = 3;
inline constexpr int DIB_RGB_COLORS = 0;

// Font weights and character sets.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;

// Bitmaps are at most this wide and high (the limit of the pixel store). Regions are scan
// converted within ±kRegionLimit, which covers every pixel any bitmap can have.
inline constexpr int kMaxBitmapSide = 32767;
inline constexpr int kRegionLimit = 1 << 16;

} // namespace quillon
