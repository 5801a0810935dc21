#include "surface/line_stamps.h"

#include "surface/pen_stroke.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

namespace quillon {

namespace {

// Lines up to this many pixels across each way, and pens up to this wide, get stamps: the outlines
// of curves are made of such lines, and their stamps stay a few thousand.
constexpr int kMostStampOffset = 8;
constexpr int kMostStampWidth = 4;
constexpr std::size_t kMostStamps = 4096;

std::uint64_t stampKey(int dx, int dy, const Pen& pen) {
    return std::uint64_t(std::uint32_t(pen.style)) << 32 | std::uint64_t(std::max(1, pen.width)) << 16 |
           std::uint64_t(dx + kMostStampOffset) << 8 | std::uint64_t(dy + kMostStampOffset);
}

// Strokes the line onto a transparent scratch surface with room for the pen's reach on every side
// and reads back the pixels it covered.
std::vector<StampSpan> strokeStamp(int dx, int dy, const Pen& pen) {
    const int margin = 2 * std::max(1, pen.width) + 2;
    const int startX = margin + std::max(0, -dx), startY = margin + std::max(0, -dy);
    const int width = std::abs(dx) + 2 * margin + 1, height = std::abs(dy) + 2 * margin + 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_move_to(cr, startX + 0.5, startY + 0.5);
    cairo_line_to(cr, startX + dx + 0.5, startY + dy + 0.5);
    StrokePath(cr, pen);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<StampSpan> spans;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; data && y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < width && row[x] != 0)
                ++x;
            spans.push_back({y - startY, left - startX, x - startX});
        }
    }
    cairo_surface_destroy(surface);
    return spans;
}

} // namespace

const std::vector<StampSpan>* LineStamp(int dx, int dy, const Pen& pen) {
    if (std::abs(dx) > kMostStampOffset || std::abs(dy) > kMostStampOffset || pen.width > kMostStampWidth ||
        (pen.style & PS_STYLE_MASK) != PS_SOLID)
        return nullptr;
    thread_local std::unordered_map<std::uint64_t, std::vector<StampSpan>> stamps;
    const std::uint64_t key = stampKey(dx, dy, pen);
    if (const auto found = stamps.find(key); found != stamps.end())
        return &found->second;
    if (stamps.size() >= kMostStamps)
        stamps.clear(); // pens of many odd styles
    return &stamps.emplace(key, strokeStamp(dx, dy, pen)).first->second;
}

} // namespace quillon
