// Small crafted pages that once cost gigabytes or minutes: each stays within a few megabytes and
// draws what it should, and a page that passes a limit of its own keeps what it drew up to there.
#include "rendered_page.h"

#include "support/peak_memory.h"
#include "surface/drawing_surface.h"
#include "surface/page_object_text.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::elementsOf;
using test::makePdf;
using test::peakMemoryGrowthOf;
using test::RenderedDocument;

class PageLimits : public ::testing::Test {
  protected:
    test::IsolatedUser user;
};

std::string repeated(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A circle of radius 200 around the page's centre, as a clip.
const std::string kCircleClip = "306 396 m 306 596 l 416 596 506 506 506 396 c 506 286 416 196 306 196 c "
                                "196 196 106 286 106 396 c 106 506 196 596 306 596 c h W n ";

TEST_F(PageLimits, SavedStatesShareTheirClip) {
    RenderedDocument doc(makePdf({{kCircleClip + repeated("q Q ", 100000) + "1 0 0 rg 0 0 612 792 re f"}}));
    const int growth = peakMemoryGrowthOf([&] { doc.record(1); });
    const PageObject& page = doc.record(1, 100);
    // The page's own clip, the circle, and the page's own again when its content ends.
    EXPECT_EQ(elementsOf(page, ELEMENT_CLIP).size(), 3u) << DescribePageObject(page);
    if (test::kPeakMemoryMeasurable) {
        EXPECT_LT(growth, 16);
    }
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(306, 396), RGB(255, 0, 0));
    EXPECT_EQ(PageBitmap().GetPixel(120, 220), kWhite);
}

// A page that passes its memory or its time keeps what it drew before and says which limit it
// passed; the next page starts afresh.
TEST_F(PageLimits, APagePastItsLimitKeepsWhatItDrewBefore) {
    struct Case {
        std::uint64_t memory;
        std::chrono::milliseconds time;
        PageLimit passed;
    };
    const Case cases[] = {
        {kPageMemoryLimit, kPageTimeLimit, PageLimit::None},
        {64 * 1024, kPageTimeLimit, PageLimit::Memory},
        {kPageMemoryLimit, std::chrono::milliseconds(0), PageLimit::Time},
    };
    std::string rectangles;
    for (int i = 0; i < 2000; ++i)
        rectangles += std::to_string(i % 600) + " " + std::to_string(i / 600 * 10) + " 5 5 re f ";
    test::PdfWriter pdf;
    const std::string font =
        std::to_string(pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    RenderedDocument doc(makePdf(pdf, {{"BT /F1 12 Tf 10 700 Td (First) Tj ET " + rectangles,
                                        "<< /Font << /F1 " + font + " 0 R >> >>"},
                                       {"0 0 9 9 re f"}}));
    for (const Case& c : cases) {
        doc.device().setPageLimits(c.memory, c.time);
        const PageObject& page = doc.record(1);
        EXPECT_EQ(doc.device().pageLimitPassed(), c.passed);
        const std::size_t polygons = elementsOf(page, ELEMENT_POLYGON).size();
        EXPECT_EQ(polygons == 2000, c.passed == PageLimit::None) << polygons;
        if (c.passed != PageLimit::Time) {
            EXPECT_EQ(elementsOf(page, ELEMENT_TEXT).size(), 5u) << "what came before the limit stays";
        }
    }
    doc.device().setPageLimits(64 * 1024, kPageTimeLimit);
    EXPECT_EQ(elementsOf(doc.record(2), ELEMENT_POLYGON).size(), 1u);
    EXPECT_EQ(doc.device().pageLimitPassed(), PageLimit::None);
}

} // namespace
} // namespace quillon
