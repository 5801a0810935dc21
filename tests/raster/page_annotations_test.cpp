#include "rendered_page.h"

#include "support/peak_memory.h"
#include "surface/drawing_surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using test::makePdf;
using test::PageSpec;
using test::PdfWriter;
using test::RenderedDocument;

class PageAnnotations : public ::testing::Test {
  protected:
    test::IsolatedUser user;
};

// The engine's annotation list of a page is given back after each display, so a page shown again
// must read it anew: a square and a widget outside any form (for which the engine makes a field of
// its own) drawn from their appearances, and a link, every time.
TEST_F(PageAnnotations, APageShownAgainHasThemAgain) {
    PdfWriter pdf;
    const std::string look = std::to_string(
        pdf.addStream("1 0 0 rg 0 0 50 50 re f", "/Type /XObject /Subtype /Form /BBox [0 0 50 50]"));
    const std::string off = std::to_string(
        pdf.addStream("0 0 1 rg 0 0 50 50 re f", "/Type /XObject /Subtype /Form /BBox [0 0 50 50]"));
    const int square =
        pdf.add("<< /Type /Annot /Subtype /Square /Rect [100 100 150 150] /AP << /N " + look + " 0 R >> >>");
    const int widget = pdf.add("<< /Type /Annot /Subtype /Widget /FT /Btn /T (box) /Rect [200 100 250 150] "
                               "/AS /Off /AP << /N << /On " +
                               look + " 0 R /Off " + off + " 0 R >> >> >>");
    const int link = pdf.add("<< /Type /Annot /Subtype /Link /Rect [72 700 144 720] /Dest [0 /Fit] >>");
    const std::string annots = "/Annots [" + std::to_string(square) + " 0 R " + std::to_string(widget) +
                               " 0 R " + std::to_string(link) + " 0 R]";
    RenderedDocument doc(makePdf(pdf, {{"", "<< >>", annots}}));
    for (int shown = 1; shown <= 3; ++shown) {
        doc.paint(1);
        EXPECT_EQ(PageBitmap().GetPixel(125, 667), RGB(255, 0, 0)) << shown;
        EXPECT_EQ(PageBitmap().GetPixel(225, 667), RGB(0, 0, 255)) << shown;
        doc.record(1);
        ASSERT_EQ(doc.device().links().size(), 1u) << shown;
        EXPECT_EQ(doc.device().links()[0], (PageLinkRecord{72, 144, 72, 92, "actionGoTo:1"})) << shown;
    }
}

// An index of a long manual holds hundreds of links a page. The engine keeps every page it made
// until the document is closed; the links read for a page's display must not stay with it, or the
// memory grows with the page count: here some 55 MB over the document if they did.
TEST_F(PageAnnotations, LinksOfShownPagesAreNotKept) {
    constexpr int kPages = 80, kLinksPerPage = 400;
    PdfWriter pdf;
    std::vector<PageSpec> pages;
    for (int page = 0; page < kPages; ++page) {
        std::string annots = "/Annots [";
        for (int i = 0; i < kLinksPerPage; ++i) {
            const int y = 40 + i % 70 * 10, x = 40 + i / 70 * 90;
            annots += std::to_string(pdf.add("<< /Type /Annot /Subtype /Link /Rect [" + std::to_string(x) +
                                             " " + std::to_string(y) + " " + std::to_string(x + 80) + " " +
                                             std::to_string(y + 8) + "] /Border [0 0 0] /Dest [" +
                                             std::to_string(i % kPages) + " /Fit] >>")) +
                      " 0 R ";
        }
        pages.emplace_back("", "<< >>", annots + "]");
    }
    RenderedDocument doc(makePdf(pdf, pages));
    const int growth = test::peakMemoryGrowthOf([&] {
        for (int page = 1; page <= kPages; ++page)
            doc.record(page);
    });
    doc.record(kPages);
    EXPECT_EQ(doc.device().links().size(), std::size_t(kLinksPerPage));
    if (test::kPeakMemoryMeasurable) {
        EXPECT_GE(growth, 0);
        EXPECT_LT(growth, 12);
    }
}

} // namespace
} // namespace quillon
