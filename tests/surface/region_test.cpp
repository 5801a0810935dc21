// Regions: the pixel rule of polygon regions, both fill modes, hostile sizes and RGNDATA.
#include "surface/region.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace quillon {
namespace {

// An outer square with an inner square of the same direction, joined the way a path of two
// contours is merged into one polygon.
std::vector<Point> squareWithHole(int outer0, int outer1, int inner0, int inner1) {
    // The outer contour is closed at (outer0,outer0) and then the path jumps to the inner contour,
    // which is closed as well; both run the same way.
    return {{outer0, outer0}, {outer1, outer0}, {outer1, outer1}, {outer0, outer1}, {outer0, outer0},
            {inner0, inner0}, {inner1, inner0}, {inner1, inner1}, {inner0, inner1}, {inner0, inner0}};
}

// Adds up the rectangles' areas in 64 bits, so wide regions do not overflow int.
std::int64_t area(const Region& region) {
    std::int64_t total = 0;
    for (const Rect& r : region.rects())
        total += std::int64_t(r.width()) * r.height();
    return total;
}

TEST(PolygonRegion, RectangleTakesLeftAndTopEdgesButNotRightAndBottom) {
    const std::vector<Point> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const RegionPtr region = CreatePolygonRgn(square.data(), 4, ALTERNATE);
    ASSERT_TRUE(region);
    // Corners 0 and 10 cover pixels 0 to 9 in each direction, which is the single rectangle
    // {0,0,10,10}.
    EXPECT_EQ(region->rects(), (std::vector<Rect>{{0, 0, 10, 10}}));
}

// An upright rectangle of four corners (closed or not, a point given twice) is taken as its box; the scan of
// the same rectangle with a point more on each side must give the very same region, in both fill modes and
// both directions, for empty, huge and far-away rectangles too.
TEST(PolygonRegion, UprightRectanglesAreTheirBoxAsTheScanFindsIt) {
    // Boxes include one row, zero width, zero height, a very wide box, one far from the origin and
    // the full int range.
    const Rect boxes[] = {{0, 0, 10, 10},
                          {-7, 3, 5, 4},
                          {3, 3, 3, 9},
                          {2, 8, 9, 8},
                          {-100000, -5, 99999, 7},
                          {70000, 0, 80000, 10},
                          {INT_MIN, INT_MIN, INT_MAX, INT_MAX}};
    for (const Rect& b : boxes) {
        // The midpoint is computed in 64 bits, since INT_MIN plus INT_MAX and similar sums would
        // overflow int.
        const int midX = int((std::int64_t(b.left) + b.right) / 2),
                  midY = int((std::int64_t(b.top) + b.bottom) / 2);
        const std::vector<Point> cornersAcross{
            {b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
        // Runs the other way round and repeats its first point to close the shape, so the
        // rectangle shortcut must accept both.
        const std::vector<Point> cornersDown{
            {b.right, b.bottom}, {b.right, b.top}, {b.left, b.top}, {b.left, b.bottom}, {b.right, b.bottom}};
        // Eight points on the same outline, which are no longer four corners, give the region as
        // the scan finds it, and both shortcuts must match it exactly.
        const std::vector<Point> scanned{{b.left, b.top},    {midX, b.top},       {b.right, b.top},
                                         {b.right, midY},    {b.right, b.bottom}, {midX, b.bottom},
                                         {b.left, b.bottom}, {b.left, midY}};
        for (const int mode : {ALTERNATE, WINDING}) {
            const RegionPtr expected = CreatePolygonRgn(scanned.data(), int(scanned.size()), mode);
            ASSERT_TRUE(expected);
            for (const auto* corners : {&cornersAcross, &cornersDown}) {
                const RegionPtr region = CreatePolygonRgn(corners->data(), int(corners->size()), mode);
                ASSERT_TRUE(region);
                EXPECT_EQ(region->rects(), expected->rects())
                    << b.left << "," << b.top << " " << b.right << "," << b.bottom << " mode " << mode;
            }
        }
    }
    // Four points that are no upright rectangle are scanned as they are.
    const std::vector<Point> kite{{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    const RegionPtr diamond = CreatePolygonRgn(kite.data(), 4, WINDING);
    ASSERT_TRUE(diamond);
    EXPECT_TRUE(diamond->contains(5, 5));
    EXPECT_FALSE(diamond->contains(0, 0));
}

TEST(PolygonRegion, SlantedEdgeThroughPixelCentresLeavesThemOut) {
    // Pixel (x, y) is inside when x + y + 1 < 4: three, two and one pixels in rows 0 to 2.
    const std::vector<Point> triangle{{0, 0}, {4, 0}, {0, 4}};
    const RegionPtr region = CreatePolygonRgn(triangle.data(), 3, WINDING);
    ASSERT_TRUE(region);
    // The rows hold three, two and one pixels, 6 in all.
    EXPECT_EQ(area(*region), 6);
    EXPECT_TRUE(region->contains(2, 0));
    EXPECT_FALSE(region->contains(3, 0));
    EXPECT_TRUE(region->contains(0, 2));
    EXPECT_FALSE(region->contains(1, 2));
}

TEST(PolygonRegion, AlternateLeavesTheHoleAndWindingFillsIt) {
    const std::vector<Point> points = squareWithHole(0, 10, 3, 7);
    const RegionPtr alternate = CreatePolygonRgn(points.data(), int(points.size()), ALTERNATE);
    const RegionPtr winding = CreatePolygonRgn(points.data(), int(points.size()), WINDING);
    ASSERT_TRUE(alternate && winding);
    EXPECT_FALSE(alternate->contains(5, 5));
    EXPECT_TRUE(alternate->contains(1, 1));
    // The inner square from 3 to 7 covers 16 pixels, which ALTERNATE leaves out of the 100.
    EXPECT_EQ(area(*alternate), 100 - 16);
    EXPECT_TRUE(winding->contains(5, 5));
    // Both contours run the same way, so WINDING counts the inner area twice and fills it.
    EXPECT_EQ(area(*winding), 100);
}

// Input with no area gives an empty region, while a null point array, a negative count or an
// unknown mode gives no region at all.
TEST(PolygonRegion, DegenerateAndInvalidInput) {
    const std::vector<Point> two{{0, 0}, {10, 10}};
    const RegionPtr line = CreatePolygonRgn(two.data(), 2, ALTERNATE);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->empty());
    const std::vector<Point> flat{{0, 5}, {10, 5}, {20, 5}};
    const RegionPtr noArea = CreatePolygonRgn(flat.data(), 3, WINDING);
    ASSERT_TRUE(noArea);
    EXPECT_TRUE(noArea->empty());
    EXPECT_FALSE(CreatePolygonRgn(nullptr, 3, ALTERNATE));
    EXPECT_FALSE(CreatePolygonRgn(two.data(), -1, ALTERNATE));
    EXPECT_FALSE(CreatePolygonRgn(two.data(), 2, 3));
}

TEST(PolygonRegion, HugeCoordinatesStayWithinReachAndFinish) {
    const std::vector<Point> square{
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    const RegionPtr all = CreatePolygonRgn(square.data(), 4, WINDING);
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->contains(0, 0));
    EXPECT_TRUE(all->contains(kMaxBitmapSide, kMaxBitmapSide));
    // The full-range square comes out as one rectangle, which still contains the point at
    // kMaxBitmapSide.
    EXPECT_EQ(all->rects().size(), 1u);

    // Slanted edges over the whole range: scanned row by row, but only within the limit.
    const std::vector<Point> wedge{{INT_MIN, INT_MIN}, {INT_MAX, 0}, {INT_MIN, INT_MAX}, {0, 1}};
    const RegionPtr slanted = CreatePolygonRgn(wedge.data(), 4, ALTERNATE);
    ASSERT_TRUE(slanted);
    EXPECT_FALSE(slanted->empty());
    // The bounding box stays within kRegionLimit each way although the corners lie at the ends of
    // the int range.
    EXPECT_LE(slanted->box().bottom, kRegionLimit);
    EXPECT_GE(slanted->box().top, -kRegionLimit);
}

TEST(RegionCombine, IntersectionUnionAndCopy) {
    const RegionPtr a = CreateRectRgn(0, 0, 10, 10);
    const RegionPtr b = CreateRectRgn(5, 5, 20, 20);
    Region out;
    ASSERT_TRUE(CombineRgn(out, *a, b.get(), RGN_AND));
    EXPECT_EQ(out.rects(), (std::vector<Rect>{{5, 5, 10, 10}}));
    ASSERT_TRUE(CombineRgn(out, *a, b.get(), RGN_OR));
    // Union area: 100 plus 225, less the 25 they share, gives 300.
    EXPECT_EQ(area(out), 100 + 225 - 25);
    ASSERT_TRUE(CombineRgn(out, *b, nullptr, RGN_COPY));
    EXPECT_EQ(out.rects(), (std::vector<Rect>{{5, 5, 20, 20}}));
    // An unknown operation code fails rather than leaving some result.
    EXPECT_FALSE(CombineRgn(out, *a, b.get(), 42));
}

// memcpy reads an int32 at any byte offset without assuming alignment.
std::int32_t int32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

TEST(RegionData, LayoutAndRoundTrip) {
    Region region;
    const RegionPtr a = CreateRectRgn(0, 0, 10, 10);
    const RegionPtr b = CreateRectRgn(20, 30, 25, 40);
    ASSERT_TRUE(CombineRgn(region, *a, b.get(), RGN_OR));

    // With size 0 and no buffer, the call returns the size needed: a 32-byte header and 16 bytes
    // for each of the 2 rectangles.
    const std::uint32_t size = GetRegionData(&region, 0, nullptr);
    ASSERT_EQ(size, 32u + 2 * 16);
    std::vector<std::uint8_t> data(size);
    // A buffer one byte short is refused with 0.
    EXPECT_EQ(GetRegionData(&region, size - 1, data.data()), 0u);
    ASSERT_EQ(GetRegionData(&region, size, data.data()), size);
    // Header words: header size 32, type 1, count 2, rectangle bytes 32, bounding box 0,0,25,40;
    // then the two rectangles in order.
    const std::vector<std::int32_t> expected{32, 1, 2, 32, 0, 0, 25, 40, 0, 0, 10, 10, 20, 30, 25, 40};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(int32At(data, i * 4), expected[i]) << "word " << i;

    const RegionPtr back = ExtCreateRegion(data.data(), size);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rects(), region.rects());
}

TEST(RegionData, EmptyRegionIsAHeaderAlone) {
    Region empty;
    std::vector<std::uint8_t> data(32);
    ASSERT_EQ(GetRegionData(&empty, 32, data.data()), 32u);
    // The rectangle count at offset 8 is 0.
    EXPECT_EQ(int32At(data, 8), 0);
    const RegionPtr back = ExtCreateRegion(data.data(), 32);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->empty());
    // A null region reports 0 bytes.
    EXPECT_EQ(GetRegionData(nullptr, 0, nullptr), 0u);
}

TEST(RegionData, MalformedDataIsRefused) {
    Region region(Rect{1, 2, 3, 4});
    std::vector<std::uint8_t> good(48);
    ASSERT_EQ(GetRegionData(&region, 48, good.data()), 48u);
    struct Case {
        const char* what;
        std::size_t offset;
        std::int32_t value;
        std::uint32_t size;
    } cases[] = {
        {"short", 0, 32, 31},
        {"header size", 0, 40, 48},
        {"type", 4, 2, 48},
        {"count beyond the data", 8, 2, 48},
        {"huge count", 8, INT32_MAX, 48},
    };
    // Each case changes one int32 of a valid buffer, or its size, so any refusal comes from that
    // change alone.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        EXPECT_FALSE(ExtCreateRegion(bad.data(), c.size)) << c.what;
    }
    // A null buffer is refused whatever size is given.
    EXPECT_FALSE(ExtCreateRegion(nullptr, 48));
}

} // namespace
} // namespace quillon
