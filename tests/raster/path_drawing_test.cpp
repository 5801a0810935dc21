/*
 * Each test writes a small PDF with makePdf, then records a page to inspect its polygons, lines
 * and clips, or paints it and probes PageBitmap. At 72 dpi a pixel is a page point with y flipped,
 * so pixel row r lies at page y 792 - r.
 */
#include "rendered_page.h"

#include "surface/drawing_surface.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::elementsOf;
using test::makePdf;
using test::RenderedDocument;

class PathDrawing : public ::testing::Test {
  protected:
    test::IsolatedUser user;
};

TEST_F(PathDrawing, PageBitmapIsWhiteAndSizedByResolution) {
    RenderedDocument doc(makePdf({{""}}));
    // An empty page of 612 by 792 points; doubling the dpi doubles both sides of the bitmap.
    for (const auto& [dpi, width, height] : {std::tuple{72, 612, 792}, std::tuple{144, 1224, 1584}}) {
        doc.paint(1, dpi);
        EXPECT_EQ(PageBitmap().GetWidth(), width);
        EXPECT_EQ(PageBitmap().GetHeight(), height);
        EXPECT_EQ(PageBitmap().GetPixel(width / 2, height / 2), kWhite);
        EXPECT_EQ(PageBitmap().GetHeader()->bitCount, 24);
    }
}

TEST_F(PathDrawing, HalfComponentBecomes127AndOpacityIsIgnored) {
    RenderedDocument doc(makePdf(
        {{"/G1 gs 0.5 0.25 1 rg 10 10 100 100 re f", "<< /ExtGState << /G1 << /ca 0.2 /CA 0.2 >> >> >>"}}));
    const auto polygons = elementsOf(doc.record(1), ELEMENT_POLYGON);
    ASSERT_EQ(polygons.size(), 1u);
    // 0.5 × 255 = 127.5 and 0.25 × 255 = 63.75 are truncated to 127 and 63, and the /ca and /CA
    // alphas change neither the recorded colour nor the painted pixel.
    EXPECT_EQ(polygons[0]->polygon->color, RGB(127, 63, 255));
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(50, 742), RGB(127, 63, 255)) << "opaque despite /ca 0.2";
}

TEST_F(PathDrawing, OneRectangleGivesPolygonAndOutlineTwoGiveOnePolygon) {
    RenderedDocument doc(
        makePdf({{"1 0 0 rg 10 10 100 100 re f"}, {"1 0 0 rg 10 10 50 50 re 200 200 50 50 re f"}}));
    const PageObject& one = doc.record(1);
    const auto polygons = elementsOf(one, ELEMENT_POLYGON);
    ASSERT_EQ(polygons.size(), 1u);
    // A lone filled rectangle records a nonzero-winding polygon plus outline lines of width 1,
    // while two rectangles in one path give one polygon and no outline.
    EXPECT_EQ(polygons[0]->polygon->fillRule, WINDING);
    EXPECT_FALSE(elementsOf(one, ELEMENT_LINE).empty());
    for (const auto* line : elementsOf(one, ELEMENT_LINE))
        EXPECT_EQ(line->line->width, 1);

    const PageObject& two = doc.record(2);
    EXPECT_EQ(elementsOf(two, ELEMENT_POLYGON).size(), 1u);
    EXPECT_TRUE(elementsOf(two, ELEMENT_LINE).empty());
    doc.paint(2);
    // Rows 760 and 570 are page y 32 and 222, inside the first and second squares; row 700 at x
    // 120 is page y 92, between them.
    EXPECT_EQ(PageBitmap().GetPixel(30, 760), RGB(255, 0, 0));
    EXPECT_EQ(PageBitmap().GetPixel(220, 570), RGB(255, 0, 0));
    EXPECT_EQ(PageBitmap().GetPixel(120, 700), kWhite) << "nothing between the rectangles";
}

TEST_F(PathDrawing, EvenOddLeavesTheHoleAndNonZeroFillsIt) {
    // Both contours run the same way: only the even-odd rule leaves the inner one empty.
    const std::string rings =
        "100 100 m 300 100 l 300 300 l 100 300 l h 150 150 m 250 150 l 250 250 l 150 250 l h ";
    RenderedDocument doc(makePdf({{"0 0 1 rg " + rings + "f*"}, {"0 0 1 rg " + rings + "f"}}));
    doc.paint(1);
    // Row 592 is page y 200: x 200 is the centre of the inner square and x 120 lies in the ring
    // between the squares.
    EXPECT_EQ(PageBitmap().GetPixel(200, 592), kWhite);
    EXPECT_EQ(PageBitmap().GetPixel(120, 592), RGB(0, 0, 255));
    doc.paint(2);
    EXPECT_EQ(PageBitmap().GetPixel(200, 592), RGB(0, 0, 255));
    EXPECT_EQ(elementsOf(doc.record(1), ELEMENT_POLYGON)[0]->polygon->fillRule, ALTERNATE);
}

TEST_F(PathDrawing, ClipsKeepOnlyTheirAreas) {
    struct Case {
        const char* clip;
        std::vector<std::pair<int, int>> inside; // device pixels
        std::vector<std::pair<int, int>> outside;
    };
    // The third clip adds an open two-point subpath along page y 500; pixel (20, 292) on that line
    // must stay white, so the line gives the clip no area.
    const Case cases[] = {
        {"100 100 100 100 re W n", {{150, 642}}, {{50, 642}, {250, 642}, {150, 742}}},
        {"100 100 50 50 re 300 300 50 50 re W n", {{120, 670}, {320, 470}}, {{200, 600}}},
        {"100 100 50 50 re 0 500 m 612 500 l 300 300 50 50 re W n",
         {{120, 670}, {320, 470}},
         {{200, 600}, {20, 292}}},
    };
    for (const auto& c : cases) {
        RenderedDocument doc(makePdf({{std::string(c.clip) + " 0 1 0 rg 0 0 612 792 re f"}}));
        doc.paint(1);
        for (const auto& [x, y] : c.inside)
            EXPECT_EQ(PageBitmap().GetPixel(x, y), RGB(0, 255, 0)) << c.clip << " at " << x << "," << y;
        for (const auto& [x, y] : c.outside)
            EXPECT_EQ(PageBitmap().GetPixel(x, y), kWhite) << c.clip << " at " << x << "," << y;
        EXPECT_FALSE(elementsOf(doc.record(1), ELEMENT_CLIP).empty());
    }
}

TEST_F(PathDrawing, StrokesCarryWidthAndDashFlagOnly) {
    struct Case {
        const char* content;
        int width;
        int penStyle;
    };
    // A zero width gives 1, a dash array only sets PS_DASH, and the cm scale of 2 doubles width 3
    // to 6.
    const Case cases[] = {
        {"0 w 10 10 m 100 10 l S", 1, PS_SOLID},
        {"4 w [3 1 2] 0 d 10 10 m 100 10 l S", 4, PS_DASH},
        {"2 0 0 2 0 0 cm 3 w 10 10 m 100 10 l S", 6, PS_SOLID},
    };
    for (const auto& c : cases) {
        RenderedDocument doc(makePdf({{c.content}}));
        const auto lines = elementsOf(doc.record(1), ELEMENT_LINE);
        ASSERT_EQ(lines.size(), 1u) << c.content;
        EXPECT_EQ(lines[0]->line->width, c.width) << c.content;
        EXPECT_EQ(lines[0]->line->penStyle, c.penStyle) << c.content;
    }
}

TEST_F(PathDrawing, CurvesAreFlattenedWithinBounds) {
    // A curve whose control points lie within a pixel of its chord's middle: one segment. A large
    // quarter circle: at most 64.
    RenderedDocument doc(
        makePdf({{"10 10 m 25 10.5 25 10.5 40 10 c S"}, {"0 0 m 0 552 247 1000 552 1000 c S"}}));
    EXPECT_EQ(elementsOf(doc.record(1), ELEMENT_LINE).size(), 1u);
    // Recorded at 144 dpi, the curve spans more pixels and must need more than 8 segments.
    const auto segments = elementsOf(doc.record(2, 144), ELEMENT_LINE).size();
    EXPECT_GT(segments, 8u);
    EXPECT_LE(segments, 64u);
}

TEST_F(PathDrawing, PointsFarOffThePageAreClamped) {
    RenderedDocument doc(makePdf({{"-3060 400 m 100 400 l S"}}));
    const auto lines = elementsOf(doc.record(1), ELEMENT_LINE);
    ASSERT_EQ(lines.size(), 1u);
    // -3060 is five page widths to the left; the endpoint is kept at -612, one page width left of
    // the page.
    EXPECT_EQ(lines[0]->line->x1, -612);
}

TEST_F(PathDrawing, UnbalancedSavesDoNotReachTheNextPage) {
    // Page 1 leaves three saves and a 10 by 10 clip open; page 2's fill must still reach its
    // centre and top right corner, so none of that state carries over.
    RenderedDocument doc(makePdf({{"q q q 0 0 10 10 re W n"}, {"1 0 0 rg 0 0 612 792 re f"}}));
    doc.paint(1);
    doc.paint(2);
    EXPECT_EQ(PageBitmap().GetPixel(300, 300), RGB(255, 0, 0));
    EXPECT_EQ(PageBitmap().GetPixel(611, 0), RGB(255, 0, 0));
}

TEST_F(PathDrawing, RestoreBringsBackTheClip) {
    // Q must drop the clip set after q, so the fill covers the whole page.
    RenderedDocument doc(makePdf({{"q 0 0 10 10 re W n Q 1 0 0 rg 0 0 612 792 re f"}}));
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(300, 300), RGB(255, 0, 0));
}

} // namespace
} // namespace quillon
