// Painting on the page bitmap: fills, lines, clipping, images and text, checked on the pixels.
#include "surface_fixture.h"

#include <cstring>
#include <string>

namespace quillon {
namespace {

using test::SurfaceTest;

constexpr ColorRef kRed = RGB(255, 0, 0);
constexpr ColorRef kBlue = RGB(0, 0, 255);

std::vector<Point> squareWithHole() {
    return {{20, 20}, {180, 20}, {180, 180}, {20, 180}, {20, 20},
            {60, 60}, {140, 60}, {140, 140}, {60, 140}, {60, 60}};
}

const std::uint16_t* units(const std::u16string& s) {
    return reinterpret_cast<const std::uint16_t*>(s.data());
}

TEST_F(SurfaceTest, EvenOddPolygonLeavesItsHoleAndWindingFillsIt) {
    const std::vector<Point> points = squareWithHole();
    FillPolygon(points.data(), int(points.size()), 0, ALTERNATE, 1, kRed);
    EXPECT_EQ(pixel(30, 30), kRed);
    EXPECT_EQ(pixel(100, 100), kWhite);
    EXPECT_EQ(pixel(10, 10), kWhite);
    // No outline: the right and bottom edges stay outside.
    EXPECT_EQ(pixel(180, 100), kWhite);
    EXPECT_EQ(pixel(179, 100), kRed);

    PageBitmap().Fill(kWhite);
    FillPolygon(points.data(), int(points.size()), 0, WINDING, 1, kRed);
    EXPECT_EQ(pixel(100, 100), kRed);
}

TEST_F(SurfaceTest, ClipRegionCutsAFill) {
    const std::vector<Point> page{{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
    const Region left(Rect{0, 0, 100, kHeight});
    EXPECT_EQ(SetClipRegion(&left), nullptr);
    FillPolygon(page.data(), 4, 0, WINDING, 1, kBlue);
    EXPECT_EQ(SetClipRegion(nullptr), &left);
    EXPECT_EQ(pixel(99, 50), kBlue);
    EXPECT_EQ(pixel(100, 50), kWhite);
}

// A curved clip path gives a region of a rectangle or more a scanline; a fill inside it paints
// exactly the pixels that both the polygon and the clip take.
TEST_F(SurfaceTest, FillInsideACurvedClipPaintsWhereBothReach) {
    const Point diamond[] = {{100, 5}, {195, 100}, {100, 195}, {5, 100}};
    const Point triangle[] = {{0, 0}, {170, 30}, {60, 190}};
    const RegionPtr clip = CreatePolygonRgn(diamond, 4, WINDING);
    const RegionPtr shape = CreatePolygonRgn(triangle, 3, WINDING);
    ASSERT_TRUE(clip && shape);
    ASSERT_GT(clip->rects().size(), 100u);
    SetClipRegion(clip.get());
    FillPolygon(triangle, 3, 0, WINDING, 1, kBlue);
    SetClipRegion(nullptr);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            wrong += (pixel(x, y) == kBlue) != (clip->contains(x, y) && shape->contains(x, y));
    EXPECT_EQ(wrong, 0);
}

TEST_F(SurfaceTest, PolygonWithoutPointsPaintsNothing) {
    const std::vector<Point> page{{0, 0}, {kWidth, 0}, {kWidth, kHeight}};
    FillPolygon(page.data(), 0, 0, WINDING, 1, kBlue);
    FillPolygon(nullptr, 3, 0, WINDING, 1, kBlue);
    FillPolygon(page.data(), 3, 0, 7, 1, kBlue); // unknown fill rule
    EXPECT_EQ(paintedBox(), Rect{});
}

TEST_F(SurfaceTest, LinesHaveTheirWidthAndFlatEnds) {
    DrawLine(20, 100, 180, 100, 5, kRed, PS_SOLID);
    for (int y = 98; y <= 102; ++y)
        EXPECT_EQ(pixel(100, y), kRed) << y;
    EXPECT_EQ(pixel(100, 97), kWhite);
    EXPECT_EQ(pixel(100, 103), kWhite);
    // A square or round end would reach two pixels beyond the end point.
    EXPECT_EQ(pixel(18, 100), kWhite);
    EXPECT_EQ(pixel(182, 100), kWhite);
}

TEST_F(SurfaceTest, FarAwayCoordinatesDrawWhatReachesThePage) {
    DrawLine(-2000000000, 100, 2000000000, 100, 3, kRed, PS_SOLID);
    EXPECT_EQ(pixel(0, 100), kRed);
    EXPECT_EQ(pixel(199, 100), kRed);
    EXPECT_EQ(pixel(100, 97), kWhite);
    EXPECT_EQ(pixel(100, 103), kWhite);

    PageBitmap().Fill(kWhite);
    DrawLine(-2000000000, 1000000000, 2000000000, 1000000000, 3, kRed, PS_DASH);
    DrawLine(INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, 50, kRed, PS_SOLID);
    const std::u16string text = u"HHHHHHHH";
    for (int x : {INT32_MIN, -16777216 - 100, 16777216 + 100, INT32_MAX})
        DrawString(x, 100, reinterpret_cast<const std::uint16_t*>(text.data()), int(text.size()),
                   "Liberation Sans", 20, 24, 0, 0, kBlack, kBlack, 0, 0, 0);
    EXPECT_EQ(paintedBox(), Rect{});
}

TEST_F(SurfaceTest, DashedLineHasGaps) {
    DrawLine(10, 50, 190, 50, 2, kRed, PS_DASH);
    int changes = 0;
    for (int x = 11; x < 189; ++x)
        changes += pixel(x, 50) != pixel(x - 1, 50);
    EXPECT_GT(changes, 10);
}

TEST_F(SurfaceTest, LineIsClipped) {
    const Region top(Rect{0, 0, kWidth, 50});
    SetClipRegion(&top);
    DrawLine(100, 10, 100, 190, 1, kRed, PS_SOLID);
    SetClipRegion(nullptr);
    EXPECT_EQ(pixel(100, 40), kRed);
    EXPECT_EQ(pixel(100, 60), kWhite);
}

// Lines inside a clip region of many rectangles, near its edge inside and outside, across it and
// away from it: each paints what it paints without the clip, where the clip lets it and nowhere
// else.
TEST_F(SurfaceTest, LinesInAClipOfManyRectanglesPaintWhereTheClipLets) {
    const Point peak[] = {{60, 20}, {100, 0}, {140, 20}};
    const RegionPtr square = CreateRectRgn(20, 20, 180, 180);
    const RegionPtr roof = CreatePolygonRgn(peak, 3, WINDING);
    ASSERT_TRUE(square && roof);
    Region clip;
    ASSERT_TRUE(CombineRgn(clip, *square, roof.get(), RGN_OR));
    ASSERT_GT(clip.rects().size(), 10u);
    struct Line {
        int x1, y1, x2, y2, width;
    };
    for (const Line& line :
         {Line{100, 60, 100, 150, 5}, Line{50, 176, 150, 176, 11}, Line{30, 100, 190, 100, 3},
          Line{90, 8, 110, 8, 1}, Line{40, 186, 160, 186, 15}, Line{5, 190, 15, 195, 3}}) {
        SCOPED_TRACE(line.y1);
        PageBitmap().Fill(kWhite);
        DrawLine(line.x1, line.y1, line.x2, line.y2, line.width, kRed, PS_SOLID);
        const std::vector<ColorRef> unclipped = snapshot();
        PageBitmap().Fill(kWhite);
        SetClipRegion(&clip);
        DrawLine(line.x1, line.y1, line.x2, line.y2, line.width, kRed, PS_SOLID);
        SetClipRegion(nullptr);
        const std::vector<ColorRef> clipped = snapshot();
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                wrong += clipped[std::size_t(y * kWidth + x)] !=
                         (clip.contains(x, y) ? unclipped[std::size_t(y * kWidth + x)] : kWhite);
        EXPECT_EQ(wrong, 0);
    }
}

// A 2 × 2 image of 24 bits, rows bottom-up: top row white, red; bottom row red, white.
std::vector<std::uint8_t> checkerImage() {
    return {0,   0,   255, 255, 255, 255, 0, 0,  // bottom row: red, white, padding
            255, 255, 255, 0,   0,   255, 0, 0}; // top row: white, red, padding
}

TEST_F(SurfaceTest, WhiteImagePixelsLeaveThePageAsItWas) {
    PageBitmap().Fill(kBlue);
    const std::vector<std::uint8_t> pixels = checkerImage();
    DrawImage(24, kBlack, 2, 2, pixels.data(), 100, 100, 40, 40, nullptr);
    EXPECT_EQ(pixel(110, 110), kBlue); // top left: white
    EXPECT_EQ(pixel(130, 110), kRed);  // top right
    EXPECT_EQ(pixel(110, 130), kRed);  // bottom left
    EXPECT_EQ(pixel(130, 130), kBlue); // bottom right: white
    EXPECT_EQ(pixel(99, 130), kBlue);
    EXPECT_EQ(pixel(140, 110), kBlue);
}

TEST_F(SurfaceTest, OneBitImageDrawsItsSetBitsInItsColour) {
    PageBitmap().Fill(kBlue);
    // 8 × 1, bits 10100000: set bits show the colour, clear bits are white and left out.
    const std::uint8_t pixels[4] = {0xA0, 0, 0, 0};
    DrawImage(1, kRed, 8, 1, pixels, 0, 0, 8, 1, nullptr);
    EXPECT_EQ(pixel(0, 0), kRed);
    EXPECT_EQ(pixel(1, 0), kBlue);
    EXPECT_EQ(pixel(2, 0), kRed);
    EXPECT_EQ(pixel(3, 0), kBlue);
}

TEST_F(SurfaceTest, ImageReachingFarBeyondThePageIsDrawnWhereItIsVisible) {
    const std::uint8_t red[4] = {0, 0, 255, 0};
    DrawImage(24, kBlack, 1, 1, red, -1000000000, 150, 2000000000, 1000000000, nullptr);
    EXPECT_EQ(pixel(0, 150), kRed);
    EXPECT_EQ(pixel(199, 199), kRed);
    EXPECT_EQ(pixel(0, 149), kWhite);
}

TEST_F(SurfaceTest, ImagesWithoutPaintableDataDoNothing) {
    const std::uint8_t red[4] = {0, 0, 255, 0};
    struct Case {
        int bitsPerPixel, sourceWidth, sourceHeight, width, height;
        const std::uint8_t* pixels;
    } cases[] = {
        {24, 1, 1, 0, 10, red},
        {24, 1, 1, 10, -1, red},
        {24, 1, 1, 10, 10, nullptr},
        {12, 1, 1, 10, 10, red},
        {24, 0, 1, 10, 10, red},
        {24, 1, -1, 10, 10, red},
        // A hostile source size is refused before anything reads its pixels.
        {32, 100000, 100000, 10, 10, red},
    };
    for (const Case& c : cases)
        DrawImage(c.bitsPerPixel, kBlack, c.sourceWidth, c.sourceHeight, c.pixels, 5, 5, c.width, c.height,
                  nullptr);
    EXPECT_EQ(paintedBox(), Rect{});
}

void drawText(const std::u16string& text, int renderMode, double angle, int x = 60, int y = 120) {
    DrawString(x, y, units(text), int(text.size()), "Liberation Sans", 20, 24, 0, 0, kBlack, kRed, renderMode,
               angle, 0);
}

TEST_F(SurfaceTest, HorizontalTextStandsOnItsBaseline) {
    drawText(u"HHHH", 0, 0);
    const Rect box = paintedBox();
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, 60);
    EXPECT_LE(box.bottom, 121);
    EXPECT_GE(box.top, 120 - 24);
    EXPECT_GT(box.width(), box.height());
}

TEST_F(SurfaceTest, TextAtEscapement900RunsUpwardFromItsOrigin) {
    drawText(u"HHHH", 0, 90.0, 100, 160);
    const Rect box = paintedBox();
    ASSERT_FALSE(box.empty());
    EXPECT_LE(box.bottom, 161);   // nothing below the origin
    EXPECT_LT(box.top, 160 - 40); // four letters upwards
    EXPECT_LE(box.right, 101);    // the glyphs' tops point left
    EXPECT_GE(box.left, 100 - 24);
    EXPECT_GT(box.height(), box.width());
}

TEST_F(SurfaceTest, RenderModesThatPaintAndThoseThatDoNot) {
    struct Case {
        int renderMode;
        bool paints;
    } cases[] = {{0, true}, {1, true}, {2, true},  {3, false}, {4, true},
                 {5, true}, {6, true}, {7, false}, {8, false}};
    for (const Case& c : cases) {
        PageBitmap().Fill(kWhite);
        drawText(u"Hg", c.renderMode, 0);
        EXPECT_EQ(!paintedBox().empty(), c.paints) << "render mode " << c.renderMode;
    }
}

TEST_F(SurfaceTest, StrokedTextUsesTheStrokeColour) {
    drawText(u"H", 1, 0);
    bool stroked = false;
    for (ColorRef p : snapshot())
        stroked = stroked || p == kRed;
    EXPECT_TRUE(stroked);
}

TEST_F(SurfaceTest, LoneFiLigatureIsDrawnAsTwoLetters) {
    drawText(u"\uFB01", 0, 0);
    const std::vector<ColorRef> ligature = snapshot();
    PageBitmap().Fill(kWhite);
    drawText(u"fi", 0, 0);
    EXPECT_EQ(snapshot(), ligature);
    EXPECT_NE(paintedBox(), Rect{});
}

TEST_F(SurfaceTest, TextWithoutFontNameOrLengthPaintsNothing) {
    const std::u16string text = u"H";
    DrawString(50, 50, units(text), 1, nullptr, 10, 12, 0, 0, kBlack, kBlack, 0, 0, 0);
    DrawString(50, 50, units(text), 0, "Liberation Sans", 10, 12, 0, 0, kBlack, kBlack, 0, 0, 0);
    DrawString(50, 50, nullptr, 1, "Liberation Sans", 10, 12, 0, 0, kBlack, kBlack, 0, 0, 0);
    DrawString(50, 50, units(text), 1, "Liberation Sans", 10, 12, 0, 0, kBlack, kBlack, 0, 0.0 / 0.0, 0);
    // A glyph taller than any bitmap cannot be made, not even with the default face.
    DrawString(50, 50, units(text), 1, "Liberation Sans", 10, 2000000000, 0, 0, kBlack, kBlack, 0, 0, 0);
    EXPECT_EQ(paintedBox(), Rect{});
}

TEST_F(SurfaceTest, VerticalTextRunsDownwardWithUprightIdeographs) {
    // Starting with U+3001 the text takes the vertical face: its baseline runs downwards from the
    // moved start point (x + 3, y - 24 + 3). U+4E00 is one horizontal stroke; drawn upright the
    // strokes stay wide, turned with the baseline they would be thin vertical lines.
    const std::u16string text = u"\u3001\u4E00\u4E00";
    DrawString(100, 60, units(text), 3, "Noto Sans CJK JP", 24, 24, 0, 0, kBlack, kBlack, 0, 0, 1);
    const Rect box = paintedBox();
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.top, 39 - 3);
    EXPECT_GT(box.bottom, 39 + 40);
    EXPECT_GT(box.width(), 14);
    EXPECT_LT(box.width(), 30);
}

TEST_F(SurfaceTest, CharactersTheFaceLacksComeFromAFaceThatHasThem) {
    // U+4E00 is one horizontal stroke; the Latin face has no glyph for it and would draw its tall
    // empty box instead.
    const std::u16string text = u"\u4E00";
    DrawString(50, 100, units(text), 1, "Liberation Sans", 40, 40, 0, 0, kBlack, kBlack, 0, 0, 0);
    const Rect box = paintedBox();
    ASSERT_FALSE(box.empty());
    EXPECT_GT(box.width(), 3 * box.height());
}

TEST_F(SurfaceTest, NothingIsPaintedWithoutAPageBitmap) {
    PageBitmap().Destroy();
    const std::vector<Point> points = squareWithHole();
    FillPolygon(points.data(), int(points.size()), 0, WINDING, 1, kRed);
    DrawLine(0, 0, 10, 10, 1, kRed, 0);
    drawText(u"H", 0, 0);
    const std::vector<std::uint8_t> pixels = checkerImage();
    DrawImage(24, kBlack, 2, 2, pixels.data(), 0, 0, 10, 10, nullptr);
    EXPECT_FALSE(PageBitmap().IsCreated());
}

} // namespace
} // namespace quillon
