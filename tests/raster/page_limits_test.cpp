// Small crafted pages that once cost gigabytes or minutes: each stays within a few megabytes and
// draws what it should, and a page that passes a limit of its own keeps what it drew up to there.
#include "rendered_page.h"

#include "raster/overlap_search.h"
#include "support/peak_memory.h"
#include "surface/drawing_surface.h"
#include "surface/page_object_text.h"

#include <gtest/gtest.h>

#include <tuple>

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

// Diagonal stripes, 2 pixels wide every 4, one way or the other across a page: a clip of some ten
// thousand rectangles.
std::string stripeClip(bool rising) {
    std::string path;
    for (int x = -200; x < 612; x += 4) {
        const int top = rising ? 792 : 0, bottom = 792 - top;
        path += std::to_string(x) + " " + std::to_string(bottom) + " m " + std::to_string(x + 2) + " " +
                std::to_string(bottom) + " l " + std::to_string(x + 202) + " " + std::to_string(top) + " l " +
                std::to_string(x + 200) + " " + std::to_string(top) + " l h ";
    }
    return path + "W n ";
}

// Saved states keep their clips: a hundred nested clips of stripes that cross each other held some
// 130 MB of rectangles in the device, beside the far smaller copies the page records, and no limit
// saw them. They count against the page's memory like everything it records.
TEST_F(PageLimits, ClipsOfSavedStatesCountAgainstThePage) {
    std::string nested;
    for (int i = 0; i < 100; ++i)
        nested += "q " + stripeClip(i % 2 == 0);
    RenderedDocument doc(makePdf({{nested + "0 0 1 rg 0 0 612 792 re f"}}));
    doc.device().setPageLimits(16 << 20, kPageTimeLimit);
    const int growth = peakMemoryGrowthOf([&] { doc.record(1, 100); });
    doc.record(1, 100);
    EXPECT_EQ(doc.device().pageLimitPassed(), PageLimit::Memory);
    if (test::kPeakMemoryMeasurable) {
        EXPECT_LT(growth, 64);
    }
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

// A shading of triangles whose corners differ in colour, each split by the engine's rule into
// 4096 flat pieces, or of patches split alike: one operator that ran for minutes on a page of
// twelve kilobytes. A page past its time stops within the shading.
TEST_F(PageLimits, ShadingsStopWithinThemselvesWhenThePageIsPastItsTime) {
    std::string triangles, patches;
    const auto word = [](std::string& out, int value) {
        out += char(value >> 8);
        out += char(value & 0xFF);
    };
    for (int i = 0; i < 8; ++i) {
        for (const auto& [x, y, color] : {std::tuple{0, 0, "\xFF\0\0"}, std::tuple{65535, 0, "\0\xFF\0"},
                                          std::tuple{0, 65535, "\0\0\xFF"}}) {
            triangles += '\0';
            word(triangles, x);
            word(triangles, y);
            triangles.append(color, 3);
        }
        patches += '\0';
        for (int k = 0; k < 12; ++k) {
            word(patches, k < 4 ? 0 : k < 7 ? 21845 * (k - 3) : 65535);
            word(patches, k < 4 ? 21845 * k : k < 7 ? 65535 : 65535 - 21845 * (k - 6));
        }
        patches += std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\0", 12);
    }
    const auto shading = [](int type, const std::string& data) {
        return "<< /ShadingType " + std::to_string(type) +
               " /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8 "
               "/Decode [0 612 0 792 0 1 0 1 0 1] /Length " +
               std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    for (const auto& [type, data] : {std::pair{4, triangles}, std::pair{6, patches}}) {
        test::PdfWriter pdf;
        const int sh = pdf.add(shading(type, data));
        RenderedDocument doc(
            makePdf(pdf, {{"/Sh sh", "<< /Shading << /Sh " + std::to_string(sh) + " 0 R >> >>"}}));
        EXPECT_EQ(elementsOf(doc.record(1), ELEMENT_IMAGE).size(), 1u)
            << type << ": the whole shading within the page's limits";
        doc.device().setPageLimits(kPageMemoryLimit, std::chrono::milliseconds(0));
        EXPECT_EQ(elementsOf(doc.record(1), ELEMENT_IMAGE).size(), 0u) << type;
        EXPECT_EQ(doc.device().pageLimitPassed(), PageLimit::Time) << type;
    }
}

// A cell a hundredth of a point wide over the page is billions of tiles, and the engine asks
// nothing between them: with or without anything in the cell, the page ends at its limit.
TEST_F(PageLimits, TilingPatternsStopBetweenTilesAtThePagesLimit) {
    for (const std::string cell : {"", "0 0 0.005 0.005 re f"}) {
        test::PdfWriter pdf;
        const int pattern = pdf.add("<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 "
                                    "/BBox [0 0 1 1] /XStep 0.01 /YStep 0.01 /Resources << >> /Length " +
                                    std::to_string(cell.size()) + " >>\nstream\n" + cell + "\nendstream");
        RenderedDocument doc(makePdf(pdf, {{"/Pattern cs /P scn 0 0 612 792 re f 0 0 1 rg 10 10 50 50 re f",
                                            "<< /Pattern << /P " + std::to_string(pattern) + " 0 R >> >>"}}));
        doc.device().setPageLimits(kPageMemoryLimit, std::chrono::milliseconds(200));
        doc.record(1);
        EXPECT_EQ(doc.device().pageLimitPassed(), PageLimit::Time) << cell;
        doc.device().setPageLimits(4 << 20, kPageTimeLimit);
        doc.record(1);
        EXPECT_EQ(doc.device().pageLimitPassed(), PageLimit::Memory) << cell;
    }
}

std::string imageObject(int width, int height, const std::string& data, const std::string& kind) {
    return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
           std::to_string(height) + " " + kind + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
           data + "\nendstream";
}

// A large image with four rows of data, drawn again and again: each draw records only the rows
// its data reaches, and nothing of it covers the page below them.
TEST_F(PageLimits, ImageWithLittleDataCostsLittle) {
    test::PdfWriter pdf;
    const int image = pdf.add(imageObject(2048, 2048, std::string(4 * 2048 * 3, '\0'),
                                          "/ColorSpace /DeviceRGB /BitsPerComponent 8"));
    RenderedDocument doc(
        makePdf(pdf, {{"0 0 1 rg 0 0 612 792 re f " + repeated("q 612 0 0 792 0 0 cm /Im Do Q ", 20),
                       "<< /XObject << /Im " + std::to_string(image) + " 0 R >> >>"}}));
    const int growth = peakMemoryGrowthOf([&] { doc.record(1, 100); });
    const auto images = elementsOf(doc.record(1, 100), ELEMENT_IMAGE);
    ASSERT_EQ(images.size(), 20u);
    EXPECT_LT(images[0]->image->pixelsSize, 64u * 1024);
    EXPECT_EQ(doc.device().pageLimitPassed(), PageLimit::None);
    if (test::kPeakMemoryMeasurable) {
        EXPECT_LT(growth, 40);
    }
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(1, 0), kBlack) << "the row the data reaches";
    EXPECT_EQ(PageBitmap().GetPixel(300, 400), RGB(0, 0, 255)) << "the rows it does not reach";
}

// A mask whose data ends early draws exactly what the same mask with its missing rows unpainted
// draws, whether it is shrunk or enlarged.
TEST_F(PageLimits, DataEndingEarlyDrawsWhatUnpaintedRowsWould) {
    const int width = 16, height = 40, dataRows = 5;
    std::string rows;
    for (int y = 0; y < dataRows; ++y)
        rows += std::string(1, char(0x0F ^ y)) + std::string(1, char(0x3C + y));
    const std::string full = rows + std::string(std::size_t(2 * (height - dataRows)), '\xFF');
    const std::string sizes[] = {"10 0 0 7", "100 0 0 333", "33 0 0 41", "7 0 0 -300", "300 0 0 12"};
    for (const std::string& size : sizes) {
        std::vector<ColorRef> pictures[2];
        for (int truncated = 0; truncated < 2; ++truncated) {
            test::PdfWriter pdf;
            const int mask = pdf.add(
                imageObject(width, height, truncated ? rows : full, "/ImageMask true /BitsPerComponent 1"));
            RenderedDocument doc(
                makePdf(pdf, {{"1 0 0 rg q " + size + " 50 400 cm /M Do Q",
                               "<< /XObject << /M " + std::to_string(mask) + " 0 R >> >>"}}));
            doc.paint(1);
            for (int y = 0; y < 792; ++y)
                for (int x = 0; x < 400; ++x)
                    pictures[truncated].push_back(PageBitmap().GetPixel(x, y));
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << size;
        EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), RGB(255, 0, 0)), 0) << size;
    }
}

// Subpaths without area join the polygon before them only when a later box overlaps theirs; paths
// of many of them are merged as the rule says without comparing every pair.
TEST_F(PageLimits, ManySubpathsWithoutAreaMergeAsTheRuleSays) {
    std::string points, vertical;
    for (int i = 0; i < 20000; ++i)
        points += std::to_string(i % 600) + " " + std::to_string(i / 600) + " m " + std::to_string(i % 600) +
                  " " + std::to_string(i / 600) + " l ";
    for (int i = 0; i < 100; ++i)
        vertical += std::to_string(10 + 5 * i) + " 100 m " + std::to_string(10 + 5 * i) + " 200 l ";
    const struct {
        std::string path;
        std::size_t polygons;
    } cases[] = {
        {points, 20000},
        {vertical + "0 150 m 600 150 l", 1},
        {vertical + "0 300 m 600 300 l", 101},
        {"1 0 0 1 5 5 cm " + points + "-9 -9 630 810 re", 1},
    };
    for (const auto& c : cases) {
        RenderedDocument doc(makePdf({{c.path + " f"}}));
        EXPECT_EQ(elementsOf(doc.record(1), ELEMENT_POLYGON).size(), c.polygons) << c.path.substr(0, 60);
    }
}

// The tree search finds what comparing box after box finds, on boxes that are mostly flat, thin
// or points, as paths of many subpaths without area have them.
TEST_F(PageLimits, OverlapSearchFindsTheFirstOverlappingBox) {
    std::vector<SubpathBox> boxes;
    unsigned seed = 12345;
    auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return int(seed >> 16) % range;
    };
    for (int i = 0; i < 3000; ++i) {
        const int x = next(100), y = next(100);
        const int kind = next(10);
        const int w = kind == 0 || kind == 3 ? next(30) : 0, h = kind == 1 || kind == 3 ? next(30) : 0;
        boxes.push_back(SubpathBox{x, x + w, y, y + h});
    }
    const OverlapSearch search(boxes);
    for (int i = 0; i < int(boxes.size()); ++i) {
        int expected = -1;
        for (int k = i; k < int(boxes.size()) && expected < 0; ++k)
            if (boxesOverlap(boxes[std::size_t(k)], boxes[std::size_t(i)]))
                expected = k;
        ASSERT_EQ(search.firstOverlapping(i, boxes[std::size_t(i)]), expected) << i;
    }
}

} // namespace
} // namespace quillon
