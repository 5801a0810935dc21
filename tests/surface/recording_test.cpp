// Recording: with a current page object every drawing call gives exactly one element (or none)
// and paints nothing; the records hold what the calls gave.
#include "surface/page_object_text.h"
#include "surface/text_request.h"
#include "surface_fixture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace quillon {
namespace {

// Lets PagePtr free a page object through DestroyPageObject when the fixture is torn down.
struct PageDeleter {
    void operator()(PageObject* page) const { DestroyPageObject(page); }
};
using PagePtr = std::unique_ptr<PageObject, PageDeleter>;

// Hands a u16string's code units to the uint16_t interfaces; char16_t and uint16_t have the same
// size.
const std::uint16_t* units(const std::u16string& s) {
    return reinterpret_cast<const std::uint16_t*>(s.data());
}
// Builds the string from run.length, so any terminator after the text takes no part in
// comparisons.
std::u16string runText(const TextRun& run) {
    return std::u16string(reinterpret_cast<const char16_t*>(run.text), std::size_t(run.length));
}

class RecordingTest : public test::SurfaceTest {
  protected:
    // The base SetUp has just cleared the current page object; a fresh one is made current here,
    // so every drawing call in a test records into page.
    void SetUp() override {
        test::SurfaceTest::SetUp();
        page.reset(NewPageObject());
        ASSERT_TRUE(page);
        SetCurrentPageObject(page.get());
    }

    // Draws at (10,50) with fixed colours; the defaults give plain horizontal text, and renderMode
    // 3 is what the first test uses for invisible text.
    void text(const std::u16string& s, const char* font = "Liberation Sans", double angle = 0,
              int vertical = 0, int renderMode = 0, int width = 10, int height = 12) {
        DrawString(10, 50, units(s), int(s.size()), font, width, height, 0, 0, RGB(1, 2, 3), RGB(4, 5, 6),
                   renderMode, angle, vertical);
    }
    // Precondition: at least one element, and the last one is text; otherwise this dereferences a
    // missing run.
    const TextRun& lastRun() const { return *page->elements[page->elementCount - 1]->text; }

    PagePtr page;
};

TEST_F(RecordingTest, EachCallRecordsOneElementAndPaintsNothing) {
    // Taken before any call, so the final comparison shows the recorded calls left every pixel as
    // it was.
    const std::vector<ColorRef> before = snapshot();
    const std::vector<Point> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const std::uint8_t red[4] = {0, 0, 255, 0};
    const Region clip(Rect{0, 0, 50, 50});

    // SetClipRegion adds no element of its own: the five kinds below come from RecordClip and the
    // four drawing calls, in call order.
    SetClipRegion(&clip);
    RecordClip(&clip);
    DrawLine(0, 0, 100, 100, 3, RGB(255, 0, 0), PS_SOLID);
    FillPolygon(square.data(), 4, 0, WINDING, 1, RGB(0, 255, 0));
    text(u"Hello", "Liberation Sans", 0, 0, 3); // invisible text is recorded all the same
    DrawImage(24, kBlack, 1, 1, red, 5, 5, 50, 50, nullptr);
    SetClipRegion(nullptr);

    ASSERT_EQ(page->elementCount, 5);
    const int kinds[] = {ELEMENT_CLIP, ELEMENT_LINE, ELEMENT_POLYGON, ELEMENT_TEXT, ELEMENT_IMAGE};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(page->elements[i]->kind, kinds[i]) << i;
    // Equal snapshots mean none of the five calls painted the page bitmap.
    EXPECT_EQ(snapshot(), before);
}

// Each call has nothing to draw, and none of them may add an element.
TEST_F(RecordingTest, CallsWithNothingToDrawRecordNothing) {
    const std::vector<Point> square{{0, 0}, {100, 0}, {100, 100}};
    const std::uint8_t red[4] = {0, 0, 255, 0};
    // Cases in order: zero points, null points, empty text, null face, null text, zero width, zero
    // height, null pixels, depth 3, and a 100000 × 100000 image at 32 bits, 4e10 bytes.
    FillPolygon(square.data(), 0, 0, WINDING, 1, kBlack);
    FillPolygon(nullptr, 3, 0, WINDING, 1, kBlack);
    text(u"");
    text(u"H", nullptr);
    DrawString(10, 10, nullptr, 1, "Liberation Sans", 10, 12, 0, 0, kBlack, kBlack, 0, 0, 0);
    DrawImage(24, kBlack, 1, 1, red, 5, 5, 0, 50, nullptr);
    DrawImage(24, kBlack, 1, 1, red, 5, 5, 50, 0, nullptr);
    DrawImage(24, kBlack, 1, 1, nullptr, 5, 5, 50, 50, nullptr);
    DrawImage(3, kBlack, 1, 1, red, 5, 5, 50, 50, nullptr);
    DrawImage(32, kBlack, 100000, 100000, red, 5, 5, 50, 50, nullptr); // beyond the memory limit
    EXPECT_EQ(page->elementCount, 0);
}

// Checks that each field holds the argument that was passed, with no normalising.
TEST_F(RecordingTest, LinesAndPolygonsAreRecordedAsGiven) {
    DrawLine(7, 8, 7, 8, 4, RGB(9, 10, 11), PS_DASH); // zero length: recorded like any other
    const std::vector<Point> points{{1, 2}, {30, 4}, {5, 60}};
    FillPolygon(points.data(), 3, 2, ALTERNATE, 1, RGB(12, 13, 14));
    ASSERT_EQ(page->elementCount, 2);

    const LineElement& line = *page->elements[0]->line;
    EXPECT_EQ(line.x1, 7);
    EXPECT_EQ(line.y1, 8);
    EXPECT_EQ(line.x2, 7);
    EXPECT_EQ(line.y2, 8);
    EXPECT_EQ(line.width, 4);
    EXPECT_EQ(line.color, RGB(9, 10, 11));
    EXPECT_EQ(line.penStyle, PS_DASH);

    const PolygonElement& polygon = *page->elements[1]->polygon;
    ASSERT_EQ(polygon.pointCount, 3);
    // A different pointer shows the points were copied into the page, so the record does not
    // depend on the caller's vector.
    EXPECT_NE(polygon.points, points.data());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(polygon.points[i].x, points[std::size_t(i)].x);
        EXPECT_EQ(polygon.points[i].y, points[std::size_t(i)].y);
    }
    // The third FillPolygon argument is kept as shape and the fifth as reserved1, while reserved0
    // stays 0.
    EXPECT_EQ(polygon.shape, 2);
    EXPECT_EQ(polygon.fillRule, ALTERNATE);
    EXPECT_EQ(polygon.reserved0, 0);
    EXPECT_EQ(polygon.color, RGB(12, 13, 14));
    EXPECT_EQ(polygon.reserved1, 1);
}

TEST_F(RecordingTest, TextRunHoldsItsTextFaceAndFontValues) {
    // The face string carries a ",Bold" suffix, which the run drops; bold and italic are kept as
    // the raw values passed.
    DrawString(10, 50, units(u"Ab"), 2, "Liberation Sans,Bold", 10, 12, 0x40000, 0x40, RGB(1, 2, 3),
               RGB(4, 5, 6), 2, 0, 0);
    ASSERT_EQ(page->elementCount, 1);
    const TextRun& run = lastRun();
    EXPECT_EQ(run.x, 10);
    EXPECT_EQ(run.y, 50);
    EXPECT_EQ(runText(run), u"Ab");
    // One unit past length holds 0, so the recorded text is also zero-terminated.
    EXPECT_EQ(run.text[2], 0); // zero-terminated
    EXPECT_STREQ(run.faceName, "Liberation Sans");
    EXPECT_EQ(run.fontWidth, 10);
    EXPECT_EQ(run.fontHeight, 12);
    EXPECT_EQ(run.bold, 0x40000);
    EXPECT_EQ(run.italic, 0x40);
    EXPECT_EQ(run.angle, 0);
    EXPECT_EQ(run.color, RGB(1, 2, 3));
    EXPECT_EQ(run.reserved, 0);
}

// Only a U+FB01 standing alone is replaced by "f" and "i", which makes the length 2; followed by
// another letter it is kept, and U+FB02 is kept even alone.
TEST_F(RecordingTest, LoneFiLigatureBecomesTwoLettersButNotInsideLongerText) {
    text(u"\uFB01");
    EXPECT_EQ(lastRun().length, 2);
    EXPECT_EQ(runText(lastRun()), u"fi");
    text(u"\uFB01x");
    EXPECT_EQ(runText(lastRun()), u"\uFB01x");
    text(u"\uFB02");
    EXPECT_EQ(runText(lastRun()), u"\uFB02");
}

// The recorded angle is an escapement in tenths of a degree reduced to one turn; these pairs pin
// the result for negative angles, angles near a full turn and angles beyond it.
TEST_F(RecordingTest, AngleBecomesAnEscapementWithinOneTurn) {
    struct Case {
        double angle;
        int escapement;
    } cases[] = {{-0.4, 0}, {359.6, 0}, {-90, 2711}, {90, 900}, {45.5, 460}, {720.2, 0}, {-359.6, 11}};
    for (const Case& c : cases) {
        text(u"H", "Liberation Sans", c.angle);
        EXPECT_EQ(lastRun().angle, c.escapement) << c.angle;
    }
    // Whatever the conversion does with huge or far-off angles, the result must still lie in 0 to
    // 3599.
    for (double hostile : {-1e12, 1e300, -1e300, 123456789.0}) {
        text(u"H", "Liberation Sans", hostile);
        EXPECT_GE(lastRun().angle, 0) << hostile;
        EXPECT_LT(lastRun().angle, 3600) << hostile;
    }
}

// Vertical text: U+3002 moves by 2, an eighth of 16, to the right, moves up by the font height
// less 2, gets the face prefixed with "@" and is turned to 2700.
TEST_F(RecordingTest, VerticalPunctuationMovesAndTakesTheVerticalFace) {
    DrawString(100, 100, units(u"\u3002"), 1, "Noto Sans CJK JP", 16, 16, 0, 0, kBlack, kBlack, 0, 0, 1);
    ASSERT_EQ(page->elementCount, 1);
    EXPECT_EQ(lastRun().x, 102);
    EXPECT_EQ(lastRun().y, 100 - 16 + 2);
    EXPECT_STREQ(lastRun().faceName, "@Noto Sans CJK JP");
    EXPECT_EQ(lastRun().angle, 2700);

    // A Latin letter in the same vertical call keeps its place, face and angle.
    DrawString(100, 100, units(u"A"), 1, "Noto Sans CJK JP", 16, 16, 0, 0, kBlack, kBlack, 0, 0, 1);
    EXPECT_EQ(lastRun().x, 100);
    EXPECT_EQ(lastRun().y, 100);
    EXPECT_STREQ(lastRun().faceName, "Noto Sans CJK JP");
    EXPECT_EQ(lastRun().angle, 0);
}

TEST_F(RecordingTest, VerticalMoveFollowsTheAngle) {
    // θ = 90°: x − fontWidth; π is taken to ten places, so the cosine is a hair above 0 and the
    // truncation of y − fontHeight × cos θ takes one pixel. Then + h/8, − w/8 for 45 < a ≤ 135.
    DrawString(100, 100, units(u"\uFF08"), 1, "Noto Sans CJK JP", 16, 24, 0, 0, kBlack, kBlack, 0, 90, 1);
    EXPECT_EQ(lastRun().x, 100 - 16 + 3);
    EXPECT_EQ(lastRun().y, 100 - 1 - 2);
    // Angle 90 gives 900, and adding the vertical 2700 wraps round to 0.
    EXPECT_EQ(lastRun().angle, (900 + 2700) % 3600);
    // 180°: the sine is a hair above 0 (one pixel off x), y + fontHeight; then − h/8, + w/8.
    DrawString(100, 100, units(u"\u30FC"), 1, "Noto Sans CJK JP", 16, 24, 0, 0, kBlack, kBlack, 0, 180, 1);
    EXPECT_EQ(lastRun().x, 100 - 1 - 3);
    EXPECT_EQ(lastRun().y, 100 + 24 + 2);
}

// A face the system does not know is recorded under "Arial".
TEST_F(RecordingTest, UnknownFaceIsRecordedAsTheDefaultFace) {
    text(u"H", "NoSuchFaceAnywhere");
    EXPECT_STREQ(lastRun().faceName, "Arial");
}

TEST_F(RecordingTest, ImageKeepsItsPixelsHeaderColoursAndRun) {
    // 3 × 2 pixels of 8 bits: stride 4, eight bytes.
    const std::uint8_t pixels[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    const std::u16string label = u"ab";
    TextRun run{};
    run.x = 3;
    run.length = 2;
    run.text = const_cast<std::uint16_t*>(units(label));
    run.faceName = const_cast<char*>("Liberation Sans");
    DrawImage(8, RGB(0x10, 0x20, 0x30), 3, 2, pixels, 11, 12, 13, 14, &run);
    DrawImage(8, RGB(0x10, 0x20, 0x30), 3, 2, pixels, 11, 12, 13, 14, nullptr);
    ASSERT_EQ(page->elementCount, 2);

    const ImageElement& image = *page->elements[0]->image;
    // The header has size 40, one plane, no compression, and sizeImage is left at 0 rather than
    // computed.
    EXPECT_EQ(image.info.header.size, 40u);
    EXPECT_EQ(image.info.header.width, 3);
    EXPECT_EQ(image.info.header.height, 2);
    EXPECT_EQ(image.info.header.planes, 1);
    EXPECT_EQ(image.info.header.bitCount, 8);
    EXPECT_EQ(image.info.header.compression, 0u);
    EXPECT_EQ(image.info.header.sizeImage, 0u);
    // Palette entry 0 is white and entry 1 the given colour, with its bytes stored blue first:
    // RGB(0x10,0x20,0x30) becomes 0x30, 0x20, 0x10.
    const RgbQuad white{0xFF, 0xFF, 0xFF, 0}, colour{0x30, 0x20, 0x10, 0};
    EXPECT_EQ(std::memcmp(&image.info.colors[0], &white, 4), 0);
    EXPECT_EQ(std::memcmp(&image.info.colors[1], &colour, 4), 0);
    EXPECT_EQ(image.x, 11);
    EXPECT_EQ(image.y, 12);
    EXPECT_EQ(image.width, 13);
    EXPECT_EQ(image.height, 14);
    ASSERT_EQ(image.pixelsSize, 8u);
    EXPECT_EQ(std::memcmp(image.pixels, pixels, 8), 0);
    ASSERT_EQ(image.hasRun, 1);
    // The run's text is copied as well as the pixels, so the image record keeps nothing that
    // points into the caller's label.
    EXPECT_NE(image.run.text, run.text);
    EXPECT_EQ(runText(image.run), u"ab");
    EXPECT_STREQ(image.run.faceName, "Liberation Sans");
    EXPECT_EQ(image.run.x, 3);

    EXPECT_EQ(page->elements[1]->image->hasRun, 0);
}

// A null clip is recorded too, as a clip element with no data, so a later reader can tell that
// clipping was turned off between a and b.
TEST_F(RecordingTest, ClipSetClearedAndSetAgainGivesThreeElements) {
    const Region a(Rect{0, 0, 10, 10});
    const Region b(Rect{5, 5, 20, 20});
    RecordClip(&a);
    RecordClip(nullptr);
    RecordClip(&b);
    ASSERT_EQ(page->elementCount, 3);
    ASSERT_TRUE(page->elements[0]->clip);
    EXPECT_EQ(page->elements[1]->kind, ELEMENT_CLIP);
    EXPECT_EQ(page->elements[1]->clip, nullptr);
    const ClipElement& clip = *page->elements[2]->clip;
    // 48 bytes are a 32-byte region header and one 16-byte rectangle; ExtCreateRegion must read
    // back b's rectangles from them.
    ASSERT_EQ(clip.size, 48u);
    const RegionPtr back = ExtCreateRegion(clip.data, clip.size);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rects(), b.rects());
}

// With no current page object, RecordClip and DrawLine record nothing, and the line paints the
// bitmap directly, shown by red at (50,5).
TEST_F(RecordingTest, WithoutAPageObjectClipsAreNotRecordedAndDrawingPaints) {
    SetCurrentPageObject(nullptr);
    const Region a(Rect{0, 0, 10, 10});
    RecordClip(&a);
    DrawLine(0, 5, 100, 5, 1, RGB(255, 0, 0), PS_SOLID);
    EXPECT_EQ(page->elementCount, 0);
    EXPECT_EQ(pixel(50, 5), RGB(255, 0, 0));
}

// Elements are cut from blocks of the page's own, a large one from a block of its own: across
// many blocks each keeps its record, and freeing one (as the writer drops those the picture holds)
// leaves the others as they were until the page goes.
// Megabytes of elements: past the blocks a page takes from the heap into mapped ones.
TEST_F(RecordingTest, ManyElementsKeepTheirOrderAndRecords) {
    constexpr int kLines = 30000, kPolygonAfter = 15000;
    std::vector<Point> outline;
    for (int i = 0; i < 3000; ++i)
        outline.push_back({i, i % 7});
    for (int i = 0; i < kLines; ++i) {
        DrawLine(i, 0, i, 1, 1, kBlack, 0);
        if (i == kPolygonAfter)
            FillPolygon(outline.data(), int(outline.size()), 0, WINDING, 1, kBlack);
    }
    ASSERT_EQ(page->elementCount, kLines + 1);
    FreeElement(page->elements[kPolygonAfter]);
    for (int i = 0; i < kLines + 1; ++i) {
        const PageElement& element = *page->elements[i];
        if (i == kPolygonAfter + 1) {
            ASSERT_EQ(element.kind, ELEMENT_POLYGON);
            ASSERT_EQ(element.polygon->pointCount, 3000);
            EXPECT_TRUE(
                std::equal(outline.begin(), outline.end(), element.polygon->points,
                           [](const Point& a, const PagePoint& b) { return a.x == b.x && a.y == b.y; }));
            continue;
        }
        ASSERT_EQ(element.kind, ELEMENT_LINE);
        // x1 equals the index up to 15000 and the index minus one after the polygon, which shows
        // the order held.
        ASSERT_EQ(element.line->x1, i <= kPolygonAfter ? i : i - 1);
        ASSERT_EQ(element.line->y2, 1);
    }
}

// The description has a header line for the page's size, number, count and zoom, then one line for
// each element in recorded order.
TEST_F(RecordingTest, PageObjectReadsAsOneLinePerElement) {
    page->width = 200;
    page->height = 100;
    page->pageNumber = 2;
    page->pageCount = 5;
    page->zoom = 72;
    const Region clip(Rect{0, 0, 50, 60});
    RecordClip(&clip);
    DrawLine(1, 2, 3, 4, 5, RGB(0x10, 0x20, 0x30), PS_DASH);
    const std::vector<Point> points{{0, 0}, {10, 0}, {0, 10}};
    FillPolygon(points.data(), 3, 0, WINDING, 1, RGB(255, 0, 0));
    text(u"a\"\u00e9\U0001F600", "Liberation Sans", 0, 0, 0, 10, 12);
    const std::uint8_t bits[4] = {0x80, 0, 0, 0};
    DrawImage(1, RGB(0, 0, 255), 1, 1, bits, 7, 8, 9, 10, nullptr);
    RecordClip(nullptr);
    EXPECT_EQ(DescribePageObject(*page),
              "page 200x100 2/5 zoom 72\n"
              "clip 0,0,50,60\n"
              "line 1 2 3 4 width 5 color 102030 style 1\n"
              "polygon rule 2 color ff0000 points 0,0 10,0 0,10\n"
              "text 10 50 angle 0 face \"Liberation Sans\" size 10x12 bold 0 italic 0 color 010203 "
              "\"a\\u0022\u00e9\U0001F600\"\n"
              "image 7 8 9x10 from 1x1x1 color 0000ff\n"
              "clip none\n");
}

// Cases: 16 and 24 differ from 20 by 4 and are halved to 8 and 12; 17 and 23 differ by 3 and give
// 0; 7 halves to 3 by truncation.
TEST(TextPreparation, FontWidthIsHalfTheAdvanceOnlyWhenItDiffersEnoughFromTheHeight) {
    test::IsolatedUser user;
    struct Case {
        int fontWidth, fontHeight, logWidth;
    } cases[] = {{16, 20, 8}, {17, 20, 0}, {20, 20, 0}, {24, 20, 12}, {23, 20, 0}, {7, 20, 3}};
    for (const Case& c : cases) {
        PreparedText prepared;
        ASSERT_TRUE(PrepareText(0, 0, units(u"H"), 1, "Liberation Sans", c.fontWidth, c.fontHeight, 1, 0x40,
                                0, 0, 0x86, TextUse::Painting, prepared));
        EXPECT_EQ(prepared.logFont.width, c.logWidth) << c.fontWidth << "/" << c.fontHeight;
        EXPECT_EQ(prepared.logFont.height, c.fontHeight);
        EXPECT_EQ(prepared.logFont.weight, FW_BOLD);
        EXPECT_EQ(prepared.logFont.italic, 0x40);
        EXPECT_EQ(prepared.logFont.charSet, 0x86);
    }
}

// Recording must accept or refuse exactly what painting does, build no font, and keep the same
// font description and position; the cases cover an unknown family, an angle, vertical text and a
// height of 1 << 20.
TEST(TextPreparation, RecordingKeepsTheDescriptionPaintingWouldUseWithoutMakingTheFont) {
    test::IsolatedUser user;
    struct Case {
        const char* face;
        int height;
        double angle;
        int vertical;
    } cases[] = {{"Liberation Serif", 20, 0, 0},
                 {"NoSuchFamilyAnywhere", 12, 90, 0},
                 {"Arial", 30, 0, 1},
                 {"Liberation Sans", 1 << 20, 0, 0}};
    for (const Case& c : cases) {
        PreparedText painted, recorded;
        const bool paints = PrepareText(5, 40, units(u"\u4e2d"), 1, c.face, c.height, c.height, 0, 0, c.angle,
                                        c.vertical, 0x86, TextUse::Painting, painted);
        const bool records = PrepareText(5, 40, units(u"\u4e2d"), 1, c.face, c.height, c.height, 0, 0,
                                         c.angle, c.vertical, 0x86, TextUse::Recording, recorded);
        ASSERT_EQ(records, paints) << c.face;
        EXPECT_FALSE(recorded.font) << c.face;
        if (!paints)
            continue;
        EXPECT_TRUE(painted.font) << c.face;
        EXPECT_EQ(recorded.logFont, painted.logFont) << c.face;
        EXPECT_EQ(std::tie(recorded.x, recorded.y), std::tie(painted.x, painted.y)) << c.face;
    }
}

} // namespace
} // namespace quillon
