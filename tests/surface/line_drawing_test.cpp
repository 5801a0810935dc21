// Lines drawn by the device context against cairo's own stroke of the same line: short lines come
// from stamps and lines along rows and columns are filled directly, and both must leave the very
// pixel words a stroke leaves, the unused byte included.
#include "surface/device_context.h"
#include "surface/dib_bitmap.h"
#include "surface/pen_stroke.h"
#include "surface/region.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace quillon {
namespace {

// Side of every test bitmap; words() reads exactly kSide words from each row, so both bitmaps in a
// comparison must have this size.
constexpr int kSide = 48;
constexpr ColorRef kInk = RGB(0x12, 0x34, 0x56);

// Reads the bitmap as 32-bit words, kSide per row, and steps rows by the stride, so any padding
// past a row's last pixel is left out and two bitmaps compare word for word.
std::vector<std::uint32_t> words(const DibBitmap& bitmap) {
    cairo_surface_t* surface = bitmap.GetSurface();
    // cairo needs a flush before its image data is read directly, or drawing still pending may be
    // missing from the words.
    cairo_surface_flush(surface);
    std::vector<std::uint32_t> all;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kSide; ++y) {
        // The ptrdiff_t cast does y times stride in a wide signed type before the byte pointer is
        // offset.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        all.insert(all.end(), row, row + kSide);
    }
    return all;
}

// The line as cairo strokes it between pixel centres, inside the clip's rectangles when given.
std::vector<std::uint32_t> stroked(Point from, Point to, const Pen& pen, const Region* clip) {
    DibBitmap bitmap;
    EXPECT_EQ(bitmap.CreateWithDepth(kSide, kSide, 24), 1);
    bitmap.Fill(kWhite);
    cairo_t* cr = cairo_create(bitmap.GetSurface());
    // With antialiasing off, each pixel is either covered or not, so the words can be compared
    // exactly rather than within a tolerance.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Each rectangle of the region is added to the path, and cairo_clip then limits the stroke to
    // their union, the same area the device context is given as its clip.
    if (clip) {
        for (const Rect& r : clip->rects())
            cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
        cairo_clip(cr);
    }
    // Integer points are moved by half a pixel to pixel centres, so a width-1 line along a row
    // covers that row alone.
    cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
    cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
    StrokePath(cr, pen);
    cairo_destroy(cr);
    return words(bitmap);
}

// Same white 24-bit bitmap as stroked(), but the line goes through the device context, with the
// pen and clip selected before MoveToEx and LineTo.
std::vector<std::uint32_t> drawn(Point from, Point to, const Pen& pen, const Region* clip) {
    DibBitmap bitmap;
    EXPECT_EQ(bitmap.CreateWithDepth(kSide, kSide, 24), 1);
    bitmap.Fill(kWhite);
    {
        DeviceContext dc(bitmap);
        dc.SelectPen(pen);
        dc.SelectClipRgn(clip);
        dc.MoveToEx(from.x, from.y);
        dc.LineTo(to.x, to.y);
    }
    return words(bitmap);
}

TEST(LineDrawing, EveryShortOrStraightLinePaintsWhatCairoStrokes) {
    // A diamond with its corners two pixels in from each edge, so clipped lines are cut off along
    // slanted edges as well as straight ones.
    const Point diamond[] = {{24, 2}, {46, 24}, {24, 46}, {2, 24}};
    const RegionPtr clip = CreatePolygonRgn(diamond, 4, WINDING);
    ASSERT_TRUE(clip);
    const Region* clips[] = {nullptr, clip.get()};
    // Flat caps and miter joins for the geometric pens; the last pen adds PS_DASH, and the
    // PS_SOLID pen is built directly rather than through ExtCreatePen.
    const int flat = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER;
    const Pen pens[] = {
        ExtCreatePen(flat, 1, CreateSolidBrush(kInk)),          ExtCreatePen(flat, 2, CreateSolidBrush(kInk)),
        ExtCreatePen(flat, 3, CreateSolidBrush(kInk)),          ExtCreatePen(flat, 4, CreateSolidBrush(kInk)),
        ExtCreatePen(flat, 7, CreateSolidBrush(kInk)),          Pen{PS_SOLID, 1, kInk},
        ExtCreatePen(flat | PS_DASH, 2, CreateSolidBrush(kInk))};
    // Starts inside, at the edge and just off the bitmap; offsets up to and past a stamp's reach.
    const Point starts[] = {{20, 21}, {0, 0}, {47, 30}, {-1, 10}, {5, 2}};
    // Counts the lines compared, so the check at the end shows that every combination ran.
    int lines = 0;
    for (const Pen& pen : pens)
        for (const Point& start : starts)
            for (int dy = -10; dy <= 10; ++dy)
                for (int dx = -10; dx <= 10; ++dx) {
                    // The end may lie off the bitmap: from (-1,10) by (-10,-10) it is (-11,0).
                    // With dx and dy both 0 the line has zero length.
                    const Point end{start.x + dx, start.y + dy};
                    for (const Region* region : clips) {
                        // ASSERT stops at the first mismatch, and the message names the start,
                        // offset, width, style and whether the clip was used.
                        ASSERT_EQ(drawn(start, end, pen, region), stroked(start, end, pen, region))
                            << "from " << start.x << "," << start.y << " by " << dx << "," << dy << " width "
                            << pen.width << " style " << pen.style << (region ? " clipped" : "");
                        ++lines;
                    }
                }
    // 7 pens × 5 starts × 21 × 21 offsets × 2 clips gives 30870 lines.
    EXPECT_EQ(lines, 7 * 5 * 21 * 21 * 2);
}

TEST(LineDrawing, LongLinesAlongRowsAndColumnsPaintWhatCairoStrokes) {
    const Point diamond[] = {{24, 2}, {46, 24}, {24, 46}, {2, 24}};
    const RegionPtr clip = CreatePolygonRgn(diamond, 4, WINDING);
    ASSERT_TRUE(clip);
    const Region* clips[] = {nullptr, clip.get()};
    // Widths mix odd and even values, and 30 is wider than half the 48-pixel bitmap.
    for (int width : {1, 2, 5, 6, 30})
        for (const auto& [from, to] :
             {std::pair{Point{-100, 20}, Point{200, 20}}, std::pair{Point{40, 3}, Point{3, 3}},
              std::pair{Point{11, -50}, Point{11, 47}}, std::pair{Point{30, 40}, Point{30, 12}},
              std::pair{Point{-5, 60}, Point{60, 60}}})
            for (const Region* region : clips) {
                const Pen pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, width,
                                             CreateSolidBrush(kInk));
                // EXPECT rather than ASSERT, so every failing width, line and clip is reported,
                // not only the first.
                EXPECT_EQ(drawn(from, to, pen, region), stroked(from, to, pen, region))
                    << from.x << "," << from.y << " to " << to.x << "," << to.y << " width " << width;
            }
}

} // namespace
} // namespace quillon
