/*
 * Tests the per-page exports on a four-page document: the page object, the link list, and the
 * 24-bit bitmap. A page counts as displayed once its page object or bitmap is made. Links are kept
 * only for the last displayed page, and each bitmap display adds its page's links. Every test
 * builds its own fixture through open(), in an isolated user and temporary folder.
 */
#include "export/document_handle.h"

#include "platform/global_memory.h"
#include "support/pdf_pages.h"
#include "support/test_env.h"
#include "surface/drawing_surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quillon {
namespace {

using test::makePdf;
using test::PdfWriter;

class PageExports : public ::testing::Test {
  protected:
    // Four pages: pages 1 and 2 hold one link each (to pages 2 and 3), page 4 holds a Border link.
    DocumentHandle* open(int zoom = 72) {
        PdfWriter pdf;
        // An integer in /Dest comes out one higher as the target: 1 gives actionGoTo:2, and 2
        // gives actionGoTo:3.
        const int toTwo = pdf.add("<< /Type /Annot /Subtype /Link /Rect [72 700 144 720] /Dest [1 /Fit] >>");
        const int toThree = pdf.add("<< /Type /Annot /Subtype /Link /Rect [10 10 20 20] /Dest [2 /Fit] >>");
        // /Border [0 0 3] asks for a border three wide, drawn on page 4's bitmap.
        const int uri = pdf.add("<< /Type /Annot /Subtype /Link /Rect [0 0 50 50] /Border [0 0 3] "
                                "/A << /S /URI /URI (http://example.org/) >> >>");
        auto annots = [](int n) { return "/Annots [" + std::to_string(n) + " 0 R]"; };
        test::writeFile(dir.file("doc.pdf"),
                        makePdf(pdf, {{"1 0 0 rg 0 0 100 100 re f", "<< >>", annots(toTwo)},
                                      {"", "<< >>", annots(toThree)},
                                      {""},
                                      {"", "<< >>", annots(uri)}}));
        return PDF_Open(dir.file("doc.pdf").c_str(), nullptr, nullptr, zoom);
    }

    static std::vector<std::string> targets(const PageLinkList* list) {
        std::vector<std::string> out;
        // Assumes a non-null list; callers must check first.
        for (int i = 0; i < list->count; ++i)
            out.emplace_back(list->links[i].target);
        return out;
    }

    test::IsolatedUser user;
    test::TempDir dir;
};

TEST_F(PageExports, PageObjectDescribesThePage) {
    DocumentHandle* handle = open(144);
    ASSERT_NE(handle, nullptr);
    PageObject* page = PDF_GetPageObject(handle, 1);
    ASSERT_NE(page, nullptr);
    // At zoom 144 the page is drawn at twice its size: 612 × 144 / 72 = 1224 by 792 × 2 = 1584.
    EXPECT_EQ(page->width, 1224);
    EXPECT_EQ(page->height, 1584);
    EXPECT_EQ(page->pageNumber, 1);
    EXPECT_EQ(page->pageCount, 4);
    EXPECT_EQ(page->zoom, 144);
    EXPECT_FLOAT_EQ(page->pdfVersion, 1.4f);
    EXPECT_GT(page->elementCount, 0);
    // Page numbers start at 1 and stop at the page count, so 0, -1 and 5 are all refused.
    for (const int bad : {0, -1, 5})
        EXPECT_EQ(PDF_GetPageObject(handle, bad), nullptr) << bad;
    PDF_Close(handle);
    EXPECT_FALSE(PageBitmap().IsCreated()) << "closing releases the page bitmap";
    // The page object belongs to the caller, not the document, so it must still be destroyed after
    // the close.
    PDF_DestroyPageObject(page); // still valid after the close
}

TEST_F(PageExports, LinksBelongToTheLastDisplayedPage) {
    DocumentHandle* handle = open();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(PDF_GetPageHtmLink(handle, 1), nullptr) << "nothing displayed yet";

    PageObject* page = PDF_GetPageObject(handle, 1);
    PageLinkList* links = PDF_GetPageHtmLink(handle, 1);
    ASSERT_NE(links, nullptr);
    ASSERT_EQ(links->count, 1);
    // At zoom 72 the y axis flips from the page's bottom: Rect [72 700 144 720] gives top 792 -
    // 720 = 72 and bottom 792 - 700 = 92.
    EXPECT_EQ(links->links[0].left, 72);
    EXPECT_EQ(links->links[0].right, 144);
    EXPECT_EQ(links->links[0].top, 72);
    EXPECT_EQ(links->links[0].bottom, 92);
    EXPECT_STREQ(links->links[0].target, "actionGoTo:2");
    // Page 1 was the last displayed page, so page 2 has no list.
    EXPECT_EQ(PDF_GetPageHtmLink(handle, 2), nullptr);
    PDF_DestroyPageObject(page);

    page = PDF_GetPageObject(handle, 2);
    PageLinkList* second = PDF_GetPageHtmLink(handle, 2);
    EXPECT_EQ(targets(second), std::vector<std::string>{"actionGoTo:3"});
    PDF_DestroyHtmLink(second);
    EXPECT_EQ(PDF_GetPageHtmLink(handle, 1), nullptr);
    // The list handed out earlier is a copy and is not changed by later displays.
    EXPECT_EQ(targets(links), std::vector<std::string>{"actionGoTo:2"})
        << "a copy, unchanged by later displays";
    PDF_DestroyHtmLink(links);
    PDF_DestroyPageObject(page);

    page = PDF_GetPageObject(handle, 3);
    PageLinkList* none = PDF_GetPageHtmLink(handle, 3);
    // A displayed page without links gives an empty list, unlike a page that was never displayed.
    ASSERT_NE(none, nullptr) << "a page without links gives an empty list";
    EXPECT_EQ(none->count, 0);
    PDF_DestroyHtmLink(none);
    PDF_DestroyPageObject(page);
    PDF_Close(handle);
}

TEST_F(PageExports, BitmapDisplaysAddTheirLinks) {
    DocumentHandle* handle = open();
    ASSERT_NE(handle, nullptr);
    PDF_DestroyPageObject(PDF_GetPageObject(handle, 3));
    GlobalMemory* one = PDF_GetPageBmp(handle, 1);
    GlobalMemory* two = PDF_GetPageBmp(handle, 2);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    PageLinkList* links = PDF_GetPageHtmLink(handle, 2);
    // Page 2's bitmap was the last display, and its list holds page 1's bitmap link too. Page 3's
    // page object added nothing.
    EXPECT_EQ(targets(links), (std::vector<std::string>{"actionGoTo:2", "actionGoTo:3"}));
    PDF_DestroyHtmLink(links);

    // 24 bits per pixel, one pixel per point at zoom 72, rows bottom-up: the red square is at the start.
    BitmapInfoHeader header;
    ASSERT_GE(one->size, sizeof header);
    std::memcpy(&header, one->bytes, sizeof header);
    EXPECT_EQ(header.width, 612);
    EXPECT_EQ(header.height, 792);
    EXPECT_EQ(header.bitCount, 24);
    // 612 × 3 = 1836 bytes per row, times 792 rows, after the header.
    EXPECT_EQ(one->size, sizeof header + std::size_t(612 * 3) * 792);
    // Rows run bottom-up, so the first stored pixel is the bottom-left one, inside the red square
    // at the origin. Bytes go blue, green, red.
    const unsigned char* firstPixel = one->bytes + sizeof header;
    EXPECT_EQ(firstPixel[0], 0);    // blue
    EXPECT_EQ(firstPixel[2], 0xFF); // red
    EXPECT_EQ(two->bytes[sizeof header + 2], 0xFF) << "page 2 is white";
    EXPECT_EQ(two->bytes[sizeof header + 1], 0xFF);
    PDF_DestroyPageBmp(one);
    PDF_DestroyPageBmp(two);
    EXPECT_EQ(PDF_GetPageBmp(handle, 0), nullptr);
    EXPECT_EQ(PDF_GetPageBmp(handle, 5), nullptr);
    PDF_Close(handle);
}

TEST_F(PageExports, LinkBordersAreDrawnOnTheBitmap) {
    DocumentHandle* handle = open();
    ASSERT_NE(handle, nullptr);
    GlobalMemory* page = PDF_GetPageBmp(handle, 4);
    ASSERT_NE(page, nullptr);
    // Row 791 from the top is the first row stored; the border's lower edge runs along it.
    const unsigned char* pixel = page->bytes + sizeof(BitmapInfoHeader) + 25 * 3;
    EXPECT_EQ(pixel[0], 0xFF);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    PDF_DestroyPageBmp(page);
    PDF_Close(handle);
}

TEST_F(PageExports, InvalidHandlesAndNullsAreRefused) {
    // Only the first float is set, to 1.2f rather than the magic 1.3f. Every getter must refuse
    // it.
    float notMagic[8] = {1.2f};
    auto* fake = reinterpret_cast<DocumentHandle*>(notMagic);
    EXPECT_EQ(PDF_GetPageObject(fake, 1), nullptr);
    EXPECT_EQ(PDF_GetPageBmp(fake, 1), nullptr);
    EXPECT_EQ(PDF_GetPageHtmLink(fake, 1), nullptr);
    EXPECT_EQ(PDF_GetPageObject(nullptr, 1), nullptr);
    PDF_DestroyPageObject(nullptr);
    PDF_DestroyPageBmp(nullptr);
    PDF_DestroyHtmLink(nullptr);
}

} // namespace
} // namespace quillon
