/*
 * Tests for the bookmark page writer. Each test builds a PDF with an outline and opens it, then
 * has BookmarkPageEnd build the script for a title and page range. WriteBookmarkPageEnd writes
 * that script onto a pg_bmark.htm seeded with kHead, and the test compares only the lines between
 * kHead and kEnd. The fixture keeps one open handle that TearDown closes, so tests that loop over
 * cases close it and reseed the page before each new open. ReadOutlineFile is also checked
 * directly, for the levels, escaped titles and pages it reads back.
 */
#include "html/bookmark_page.h"

#include "html/outline_pdf.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace quillon {
namespace {

using test::OutlinePdf;
using Item = OutlinePdf::Item;

// The page must already start with this head; scriptOf checks that the written page still begins
// with it, so the writer has to append after it rather than rewrite it.
const std::string kHead = "<html><head><script src=\"pg_tree.js\"></script><script>\r\n";
// The closing part expected after the script lines; scriptOf checks for it and cuts it off.
const std::string kEnd =
    "</script><script>initializeDocument()</script></head>\r\n"
    "<body bgcolor=white  style=\"border-right: 2 solid #CCCCCC\">\r\n</body>\r\n</html>";

class BookmarkPageTest : public ::testing::Test {
  protected:
    // Each test starts from a page holding only the head, so earlier output cannot leak into its
    // comparison.
    void SetUp() override { test::writeFile(m_site.file("pg_bmark.htm"), kHead); }
    // Closes the handle from the last call to open.
    void TearDown() override { PDF_Close(m_handle); }

    // Overwrites m_handle without closing the previous one, so a test that opens again first
    // closes and nulls the handle itself.
    DocumentHandle* open(const std::string& pdf) {
        test::writeFile(m_dir.file("doc.pdf"), pdf);
        m_handle = PDF_Open(m_dir.file("doc.pdf").c_str(), nullptr, nullptr, 72);
        EXPECT_NE(m_handle, nullptr);
        return m_handle;
    }

    // The script lines appended to the bookmark page, each ended by CR LF, without the page's end.
    std::string scriptOf(const std::string& pdf, int first, int last, const std::string& title = "book") {
        // The page is written into m_site's folder, which is why SetUp seeds pg_bmark.htm there.
        WriteBookmarkPageEnd(m_site.path(), BookmarkPageEnd(open(pdf), title, first, last));
        const std::string page = test::readFile(m_site.file("pg_bmark.htm"));
        EXPECT_EQ(page.substr(0, kHead.size()), kHead);
        EXPECT_GE(page.size(), kHead.size() + kEnd.size());
        // std::min keeps substr in range when the page is shorter than kEnd: a 10-byte page then
        // compares whole against kEnd, and the test fails instead of throwing.
        EXPECT_EQ(page.substr(page.size() - std::min(page.size(), kEnd.size())), kEnd);
        // The middle part starts after the head and is as long as the page less the head and the
        // end.
        return page.substr(kHead.size(), page.size() - kHead.size() - kEnd.size());
    }

    test::IsolatedUser m_user;
    // Holds only the PDF; the page goes to m_site.
    test::TempDir m_dir;
    test::TempDir m_site;
    DocumentHandle* m_handle = nullptr;
};

// An item with children becomes a numbered folder, rootN, under which its children are inserted.
// Every other item becomes an insDoc under the folder that holds it, and root0 is the title's
// folder.
TEST_F(BookmarkPageTest, FoldersForItemsWithChildrenAndDocumentsForTheRest) {
    OutlinePdf pdf(3);
    const int outline = pdf.addOutline({
        {"(A)",
         "/Dest [" + pdf.pageRef(1) + " /Fit]",
         {{"(A1)", "/Dest [" + pdf.pageRef(2) + " /Fit]", {}},
          {"(A2)", "/Dest [" + pdf.pageRef(3) + " /Fit]", {}}}},
        {"(B)", "", {}},
    });
    EXPECT_EQ(scriptOf(pdf.finish("/Outlines " + std::to_string(outline) + " 0 R"), 1, 3),
              "root0 = gFld(\"book\", \"\")\r\n"
              "root1 = insFld(root0, gFld(\"A\", \"1\"))\r\n"
              "insDoc(root1, gLnk(2,\"A1\", \"2\"))\r\n"
              "insDoc(root1, gLnk(2,\"A2\", \"3\"))\r\n"
              "insDoc(root0, gLnk(2,\"B\", \"1\"))\r\n");
}

// With pages 5..12 converted, a target is page − first + 1: p9 gives 9−5+1=5, p5 gives 1 and p12
// gives 8. p2 is before the range and p13 after it, so both give 0, as does an item without a
// destination.
TEST_F(BookmarkPageTest, TargetsCountPageFilesFromTheFirstConvertedPage) {
    OutlinePdf pdf(13);
    const int outline = pdf.addOutline({
        {"(p9)", "/Dest [" + pdf.pageRef(9) + " /Fit]", {}},
        {"(p2)", "/Dest [" + pdf.pageRef(2) + " /Fit]", {}},
        {"(p5)", "/Dest [" + pdf.pageRef(5) + " /Fit]", {}},
        {"(p12)", "/Dest [" + pdf.pageRef(12) + " /Fit]", {}},
        {"(p13)", "/Dest [" + pdf.pageRef(13) + " /Fit]", {}},
        {"(none)", "", {}},
    });
    EXPECT_EQ(scriptOf(pdf.finish("/Outlines " + std::to_string(outline) + " 0 R"), 5, 12),
              "root0 = gFld(\"book\", \"\")\r\n"
              "insDoc(root0, gLnk(2,\"p9\", \"5\"))\r\n"
              "insDoc(root0, gLnk(2,\"p2\", \"0\"))\r\n"
              "insDoc(root0, gLnk(2,\"p5\", \"1\"))\r\n"
              "insDoc(root0, gLnk(2,\"p12\", \"8\"))\r\n"
              "insDoc(root0, gLnk(2,\"p13\", \"0\"))\r\n"
              "insDoc(root0, gLnk(2,\"none\", \"0\"))\r\n");
}

// Without an outline, the message is written as a second gFld assigned to root0.
TEST_F(BookmarkPageTest, ADocumentWithoutOutlineSaysSo) {
    EXPECT_EQ(scriptOf(test::makeTextPdf(2), 1, 2, "report"),
              "root0 = gFld(\"report\", \"\")\r\n"
              "root0 = gFld(\"Your pdf file doesn't contain bookmarks\", \"\")\r\n");
}

TEST_F(BookmarkPageTest, AnUntitledParentDoesNotLeaveItsChildrenWithoutAFolder) {
    // The parent has neither title nor destination, so its line is empty and is not read back.
    EXPECT_EQ(scriptOf(test::outlinePdf({{"", "", {{"(K)", "", {}}}}, {"(L)", "", {}}}), 1, 3),
              "root0 = gFld(\"book\", \"\")\r\n"
              "insDoc(root0, gLnk(2,\"K\", \"1\"))\r\n"
              "insDoc(root0, gLnk(2,\"L\", \"1\"))\r\n");
}

// A title's own "<>," is text like any other: it names no page, with a destination or without.
TEST_F(BookmarkPageTest, ReadingBackEscapesTitlesAndKeepsTheirMarks) {
    OutlinePdf pdf(3);
    const int outline = pdf.addOutline({
        {"(Say \"hi\" <b> Q&A)",
         "/Dest [" + pdf.pageRef(2) + " /Fit]",
         {{"<FEFF0041002200420026>", "/Dest [" + pdf.pageRef(3) + " /Fit]", {}}}},
        {"(not<>,7 here)", "", {}},
        {"(Chapter <>,99)", "/Dest [" + pdf.pageRef(2) + " /Fit]", {}},
        {"(<>,<>,&#60;>,<>)", "/Dest [" + pdf.pageRef(3) + " /Fit]", {}},
    });
    // The outline holds four top-level items and one child, which makes the five items read back.
    open(pdf.finish("/Outlines " + std::to_string(outline) + " 0 R"));
    std::vector<BookmarkItem> items;
    ASSERT_EQ(ReadOutlineFile(m_handle, items), 5);
    const BookmarkItem expected[] = {
        {0, "Say &quot;hi&quot; &lt;b&gt; Q&amp;A", 2},
        {1, "A B&amp;", 3},
        {0, "not&lt;&gt;,7 here", 1},
        {0, "Chapter &lt;&gt;,99", 2},
        {0, "&lt;&gt;,&lt;&gt;,&amp;#60;&gt;,&lt;&gt;", 3},
    };
    // The ASSERT has already fixed items.size() at 5, so expected[i] stays in bounds.
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].level, expected[i].level) << i;
        EXPECT_EQ(items[i].title, expected[i].title) << i;
        EXPECT_EQ(items[i].page, expected[i].page) << i;
    }
}

TEST_F(BookmarkPageTest, NoTitleCanLeaveItsScriptString) {
    struct Case {
        const char* what;
        std::string title; // PDF text
        std::string line;  // the expected script string
    };
    const Case cases[] = {
        {"closing script element", "(</script><script>alert\\(1\\)</script>)",
         "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"closing the string", "(\"\\); alert\\(1\\); \\(\")", "&quot;); alert(1); (&quot;"},
        {"backslashes", "(back\\\\slash\\\\)", "back\\\\slash\\\\"},
        {"apostrophe", "(it's)", "it's"},
        {"line break", "(a\\nb\\rc)", "a b c"},
        {"comment opener", "(<!--)", "&lt;!--"},
        {"non-ASCII as escapes, within the code page or not", "<FEFF00DC0062006503B1>", "\\u00DCbe\\u03B1"},
    };
    for (const auto& c : cases) {
        // Reseeds the page so each case's script is compared alone.
        test::writeFile(m_site.file("pg_bmark.htm"), kHead);
        PDF_Close(m_handle);
        // Nulling the handle after closing it keeps TearDown from closing it a second time.
        m_handle = nullptr;
        EXPECT_EQ(scriptOf(test::outlinePdf({{c.title, "", {}}}), 1, 3),
                  "root0 = gFld(\"book\", \"\")\r\ninsDoc(root0, gLnk(2,\"" + c.line + "\", \"1\"))\r\n")
            << c.what;
    }
}

TEST_F(BookmarkPageTest, TitlesReachTheScriptWholeAndInAsciiWhateverTheCodePage) {
    struct Case {
        const char* what;
        std::optional<std::string> codePage;
        std::string title; // PDF text
        std::string line;  // the expected script string
    };
    const Case cases[] = {
        // In Shift_JIS both end in 0x5C, the byte of the backslash, which must not escape the quote.
        {"ends in 0x5C in Shift_JIS", "SHIFT_JIS", "<FEFF00418868>", "A\\u8868"},
        {"only a character ending in 0x5C", "SHIFT_JIS", "<FEFF30BD>", "\\u30BD"},
        {"followed by markup", "SHIFT_JIS", "<FEFF8868003C0062003E>", "\\u8868&lt;b&gt;"},
        {"lacking in Shift_JIS", "SHIFT_JIS", "<FEFFAC0030BD>", "\\uAC00\\u30BD"},
        {"lacking in the western code page", std::nullopt, "<FEFF65E5672C8A9E00202192>",
         "\\u65E5\\u672C\\u8A9E \\u2192"},
        {"beyond 16 bits", std::nullopt, "<FEFFD83DDE00>", "\\uD83D\\uDE00"},
    };
    for (const auto& c : cases) {
        // The code page is set for this case only, so one case's setting does not carry into the
        // next.
        test::ScopedEnv codePage("QUILLON_CODEPAGE", c.codePage);
        test::writeFile(m_site.file("pg_bmark.htm"), kHead);
        PDF_Close(m_handle);
        m_handle = nullptr;
        EXPECT_EQ(scriptOf(test::outlinePdf({{c.title, "", {}}}), 1, 3, "\xE8\xA1\xA8"),
                  "root0 = gFld(\"\\u8868\", \"\")\r\ninsDoc(root0, gLnk(2,\"" + c.line + "\", \"1\"))\r\n")
            << c.what;
        const std::string page = test::readFile(m_site.file("pg_bmark.htm"));
        // Every byte of the whole page, head and end included, must be below 0x80.
        EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char b) { return (b & 0x80) == 0; })) << c.what;
    }
}

TEST_F(BookmarkPageTest, TheFileNameIsEscapedForTheRootToo) {
    EXPECT_EQ(scriptOf(test::makeTextPdf(1), 1, 1, "x\"</script>\\\xC3\xBC"),
              "root0 = gFld(\"x&quot;&lt;/script&gt;\\\\\\u00FC\", \"\")\r\n"
              "root0 = gFld(\"Your pdf file doesn't contain bookmarks\", \"\")\r\n");
}

TEST_F(BookmarkPageTest, AMissingFolderIsSkipped) {
    // A folder path that does not exist: the write is skipped and nothing is created there.
    WriteBookmarkPageEnd(m_site.file("missing"), BookmarkPageEnd(open(test::makeTextPdf(1)), "book", 1, 1));
    EXPECT_FALSE(std::filesystem::exists(m_site.file("missing")));
}

} // namespace
} // namespace quillon
