/*
 * Builds small PDFs whose first page carries annotations, records or paints that page through
 * RenderedDocument, and checks what the device keeps. Link records give the rectangle in device
 * pixels and a target text, and links with no usable action leave no record. Border lines are
 * checked among the recorded elements, and annotation appearances on the painted bitmap.
 */
#include "rendered_page.h"

#include "surface/drawing_surface.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::elementsOf;
using test::makePdf;
using test::PageSpec;
using test::PdfWriter;
using test::RenderedDocument;

class LinkRecords : public ::testing::Test {
  protected:
    test::IsolatedUser user;
};

// The rectangle text goes in verbatim, so tests can give its corners in either order.
std::string linkAnnot(const std::string& rect, const std::string& rest) {
    return "<< /Type /Annot /Subtype /Link /Rect [" + rect + "] " + rest + " >>";
}

// Four pages (objects 5, 7, 9 and 11: the link is 1, the catalog 2, the tree 3, and each page
// follows its content stream); page 1 holds one link with the given entries, the others none.
std::string linkDocument(const std::string& linkEntries, const std::string& rect = "72 700 144 720",
                         const std::string& catalogExtra = "") {
    PdfWriter pdf;
    const int annot = pdf.add(linkAnnot(rect, linkEntries));
    return makePdf(pdf, {{"", "<< >>", "/Annots [" + std::to_string(annot) + " 0 R]"}, {""}, {""}, {""}},
                   catalogExtra);
}

TEST_F(LinkRecords, RectangleFollowsTheResolution) {
    // The second rectangle lists the same corners swapped. Both must give the same record, so the
    // corners are put in order before scaling.
    for (const char* rect : {"72 700 144 720", "144 720 72 700"}) {
        // An integer page in a destination counts from 0.
        RenderedDocument doc(linkDocument("/Dest [3 /Fit]", rect));
        // At 72 dpi a point is a pixel and y counts down from the top: x stays 72..144, while y
        // 720 and 700 become 72 and 92.
        doc.record(1, 72);
        ASSERT_EQ(doc.device().links().size(), 1u) << rect;
        EXPECT_EQ(doc.device().links()[0], (PageLinkRecord{72, 144, 72, 92, "actionGoTo:4"})) << rect;
        // Recording again at 144 dpi replaces the earlier record instead of adding one, and
        // doubles every coordinate: 72..144 becomes 144..288 and 72..92 becomes 144..184.
        doc.record(1, 144);
        ASSERT_EQ(doc.device().links().size(), 1u);
        EXPECT_EQ(doc.device().links()[0], (PageLinkRecord{144, 288, 144, 184, "actionGoTo:4"}));
    }
}

TEST_F(LinkRecords, TargetTextsOfEveryActionKind) {
    struct Case {
        std::string entries;
        // nullopt means that no record is made at all, while an empty string means a record whose
        // target is empty.
        std::optional<std::string> target;
    };
    // Object 9 is page 3 and object 7 is page 2, while object 99, which is no page, gives page 0.
    // A GoToR with a named destination gives the bare file name, and the URI keeps its characters
    // as written.
    const Case cases[] = {
        {"/Dest [9 0 R /XYZ 0 0 null]", "actionGoTo:3"},
        {"/Dest [99 0 R /Fit]", "actionGoTo:0"},
        {"/A << /S /GoTo /D (chapter) >>", "actionGoTo:2"},
        {"/A << /S /GoTo /D /chapter >>", "actionGoTo:2"},
        {"/A << /S /GoTo /D (missing) >>", ""},
        {"/A << /S /GoToR /F (report.pdf) /D [0 /Fit] >>", "actionGoToR:report.pdf"},
        {"/A << /S /GoToR /F (report.pdf) /D (intro) >>", "report.pdf"},
        {"/A << /S /Launch /F (tool.exe) >>", "actionLaunch:tool.exe"},
        {"/A << /S /URI /URI (http://example.org/a?b=1&c=<2>) >>",
         "actionURI:http://example.org/a?b=1&c=<2>"},
        {"/A << /S /Named /N /NextPage >>", std::nullopt},
        {"/A << /S /JavaScript /JS (app.alert(1)) >>", std::nullopt},
        {"/A << /S /GoTo >>", std::nullopt},
        {"/A << /S /URI >>", std::nullopt},
        {"/A << /S /GoToR /D [0 /Fit] >>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // Named destinations: "chapter" leads to page 2 through the name tree.
        RenderedDocument doc(linkDocument(c.entries, "72 700 144 720",
                                          "/Names << /Dests << /Names [(chapter) [7 0 R /Fit]] >> >>"));
        doc.record(1);
        if (!c.target) {
            EXPECT_TRUE(doc.device().links().empty()) << c.entries;
            continue;
        }
        ASSERT_EQ(doc.device().links().size(), 1u) << c.entries;
        EXPECT_EQ(doc.device().links()[0].target, *c.target) << c.entries;
    }
}

// The catalog's /Dests dictionary lacks "chapter", so the name must still be found in the /Names
// tree, where it leads to object 9, page 3.
TEST_F(LinkRecords, NamedDestinationsAreFoundBesideAnOldDestsDictionary) {
    RenderedDocument doc(
        linkDocument("/A << /S /GoTo /D (chapter) >>", "72 700 144 720",
                     "/Dests << /other [7 0 R /Fit] >> /Names << /Dests << /Names [(chapter) [9 0 R "
                     "/Fit]] >> >>"));
    doc.record(1);
    ASSERT_EQ(doc.device().links().size(), 1u);
    EXPECT_EQ(doc.device().links()[0].target, "actionGoTo:3");
}

TEST_F(LinkRecords, BorderArrayDrawsBluePixelsWhateverTheResolution) {
    for (const int dpi : {72, 144}) {
        // The border 2 wide is drawn as four lines, and their width stays 2 at 144 dpi rather than
        // scaling.
        RenderedDocument doc(linkDocument("/Border [0 0 2] /Dest [3 /Fit]"));
        const auto lines = elementsOf(doc.record(1, dpi), ELEMENT_LINE);
        ASSERT_EQ(lines.size(), 4u) << dpi;
        for (const auto* line : lines) {
            EXPECT_EQ(line->line->width, 2);
            EXPECT_EQ(line->line->color, 0xFF0000u);
            EXPECT_EQ(line->line->penStyle, PS_SOLID);
        }
    }
    // No /Border, a /BS width alone, or a /Border width of 0 each draw no lines.
    for (const char* entries :
         {"/Dest [3 /Fit]", "/BS << /W 3 >> /Dest [3 /Fit]", "/Border [0 0 0] /Dest [3 /Fit]"}) {
        RenderedDocument doc(linkDocument(entries));
        EXPECT_TRUE(elementsOf(doc.record(1), ELEMENT_LINE).empty()) << entries;
    }
}

TEST_F(LinkRecords, AnnotationsAreDrawnFromTheirNormalAppearanceOnly) {
    PdfWriter pdf;
    const int look =
        pdf.addStream("1 0 0 rg 0 0 50 50 re f", "/Type /XObject /Subtype /Form /BBox [0 0 50 50]");
    const int off =
        pdf.addStream("0 0 1 rg 0 0 50 50 re f", "/Type /XObject /Subtype /Form /BBox [0 0 50 50]");
    const std::string ap = " /AP << /N " + std::to_string(look) + " 0 R >>";
    const std::string states =
        " /AP << /N << /On " + std::to_string(look) + " 0 R /Off " + std::to_string(off) + " 0 R >> >>";
    struct Case {
        std::string annot;
        ColorRef expected;
    };
    // Red comes from look, and blue from the Off state that /AS picks. States without /AS, a
    // Square with colours but no /AP, and Polygon and Link annotations even with an appearance all
    // leave the checked pixel white.
    const Case cases[] = {
        {"<< /Type /Annot /Subtype /Square /Rect [100 100 150 150]" + ap + " >>", RGB(255, 0, 0)},
        {"<< /Type /Annot /Subtype /Stamp /Rect [150 150 100 100]" + ap + " >>", RGB(255, 0, 0)},
        {"<< /Type /Annot /Subtype /Widget /Rect [100 100 150 150] /AS /Off" + states + " >>",
         RGB(0, 0, 255)},
        {"<< /Type /Annot /Subtype /Widget /Rect [100 100 150 150]" + states + " >>", kWhite},
        {"<< /Type /Annot /Subtype /Square /Rect [100 100 150 150] /C [1 0 0] /IC [1 0 0] >>", kWhite},
        {"<< /Type /Annot /Subtype /Polygon /Rect [100 100 150 150]" + ap + " >>", kWhite},
        {"<< /Type /Annot /Subtype /Link /Rect [100 100 150 150]" + ap + " >>", kWhite},
    };
    for (const auto& c : cases) {
        PdfWriter copy = pdf;
        const int annot = copy.add(c.annot);
        RenderedDocument doc(makePdf(copy, {{"", "<< >>", "/Annots [" + std::to_string(annot) + " 0 R]"}}));
        doc.paint(1);
        EXPECT_EQ(PageBitmap().GetPixel(125, 667), c.expected) << c.annot;
    }
}

} // namespace
} // namespace quillon
