/*
 * Tests how a document's outline becomes a text file. PDF_GetBookmark writes outlines.txt under
 * the program home, copies that path into the caller's buffer, and returns 1 when it wrote a file.
 * Each line has one tab per level of depth and the title converted to the code page. When a
 * destination resolves, the line adds the mark <> and nine comma-separated numbers, the first
 * being the page. The tests cover destination lookup, limits on depth, item count and title
 * length, loops, title conversion, and the folder chosen when the program home is unusable. They
 * also cover PrivateOutlineFile, which gives one conversion its own file that is removed when the
 * object is destroyed.
 */
#include "html/outline_file.h"

#include "export/document_handle.h"
#include "html/bookmark_page.h"
#include "html/outline_pdf.h"
#include "support/peak_memory.h"
#include "support/test_env.h"

#include <goo/GooString.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

namespace quillon {
namespace {

using test::OutlinePdf;
using Item = OutlinePdf::Item;

// Each test gets an isolated user whose program home receives the shared outline file, plus a
// temporary folder that holds the PDF under test.
class OutlineFileTest : public ::testing::Test {
  protected:
    // Opens pdf, writes its outline file and returns the result; the file's name lands in m_name.
    int writeOutline(const std::string& pdf) {
        // Every call writes doc.pdf again, replacing the previous document, so one test can check
        // several documents in turn.
        test::writeFile(m_dir.file("doc.pdf"), pdf);
        DocumentHandle* handle = PDF_Open(m_dir.file("doc.pdf").c_str(), nullptr, nullptr, 72);
        // EXPECT rather than ASSERT, because gtest assertions cannot return from a function that
        // returns int. A null handle is recorded as a failure and still passed on.
        EXPECT_NE(handle, nullptr);
        // The name buffer is filled even when 0 is returned, as the no-outline test checks with
        // m_name.
        const int result = PDF_GetBookmark(handle, m_name, sizeof m_name);
        // The handle is closed before returning, and the file it wrote is read afterwards through
        // written().
        PDF_Close(handle);
        return result;
    }

    // The shared outline file has this fixed name under the program home of the isolated user.
    std::string outlineFile() const { return m_user.programHome() + "/outlines.txt"; }
    std::string written() const { return test::readFile(outlineFile()); }

    test::IsolatedUser m_user;
    test::TempDir m_dir;
    char m_name[4096] = {};
};

// The numbers after the page are truncated toward zero: /XYZ 72.9 700.5 gives 72 and 700, and
// /FitH -5.9 gives -5. /FitR 10 20 300.7 400 is written as left 10, top 400, right 300 and bottom
// 20. An item without a destination, such as B, gets its title alone. An empty title is written as
// one blank before the mark.
TEST_F(OutlineFileTest, OneLinePerItemDepthFirstWithTabsAndDestinations) {
    OutlinePdf pdf(3);
    // Each item is {title, entries of the item dictionary, children}. The returned object number
    // is what the catalog's /Outlines entry refers to.
    const int outline = pdf.addOutline({
        {"(A)",
         "/Dest [" + pdf.pageRef(1) + " /XYZ 72.9 700.5 0]",
         {{"(A1)", "/Dest [" + pdf.pageRef(2) + " /Fit]", {}},
          {"(A2)", "/Dest [" + pdf.pageRef(3) + " /FitR 10 20 300.7 400]", {}}}},
        {"(B)", "", {}},
        {"()", "/A << /S /GoTo /D [" + pdf.pageRef(2) + " /FitH -5.9] >>", {}},
    });
    ASSERT_EQ(writeOutline(pdf.finish("/Outlines " + std::to_string(outline) + " 0 R")), 1);
    // On success the buffer holds the path of the shared outline file in the program home.
    EXPECT_STREQ(m_name, outlineFile().c_str());
    // Lines end in CR LF, and children are indented by one tab per level below the top.
    EXPECT_EQ(written(), "A<>,1,72,700,0,0,0,1,1,0\r\n"
                         "\tA1<>,2,0,0,0,0,0,0,0,0\r\n"
                         "\tA2<>,3,10,400,300,20,0,0,0,0\r\n"
                         "B\r\n"
                         " <>,2,0,-5,0,0,0,0,1,0\r\n");
}

// Only a positive integer /Count in the outline dictionary leads to a file. Zero, missing,
// negative and real counts all return 0.
TEST_F(OutlineFileTest, NoOutlineOrNoOpenCountGivesNoFile) {
    struct Case {
        const char* what;
        std::string countEntry;
    };
    const Case cases[] = {{"Count 0", "/Count 0"},
                          {"Count missing", ""},
                          {"Count negative", "/Count -2"},
                          {"Count not an integer", "/Count 2.0"}};
    for (const auto& c : cases) {
        // A stale file is written before each case; a 0 result must also remove it, so no reader
        // sees the outline of an earlier document.
        test::writeFile(outlineFile(), "stale outline of an earlier document\r\n");
        OutlinePdf pdf(1);
        const int outline = pdf.addOutline({{"(A)", "", {}}, {"(B)", "", {}}}, c.countEntry);
        EXPECT_EQ(writeOutline(pdf.finish("/Outlines " + std::to_string(outline) + " 0 R")), 0) << c.what;
        EXPECT_STREQ(m_name, outlineFile().c_str()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(outlineFile())) << c.what << ": the earlier file must go";
    }
    EXPECT_EQ(writeOutline(test::makeTextPdf(1)), 0) << "no /Outlines at all";
}

// Each case: one item whose destination is written as given; the page number it resolves to.
TEST_F(OutlineFileTest, DestinationsByArrayNameTreeDictionaryAndAction) {
    OutlinePdf probe(4); // the same layout as every document below: page refs are 3 0 R ... 6 0 R
    const std::string p2 = probe.pageRef(2), p3 = probe.pageRef(3), p4 = probe.pageRef(4);
    // /Dests maps a name either straight to a destination array or to a dictionary whose /D holds
    // the array.
    const std::string destsDict = "/Dests << /Chap [" + p2 + " /Fit] /Old << /D [" + p4 + " /Fit] >> >>";
    // A name tree of two leaves, so that names are found in every part of it.
    const std::string nameTree = "/Names << /Dests << /Kids [<< /Limits [(a) (m)] /Names [(a) [" + p2 +
                                 " /Fit] (intro) [" + p3 + " /Fit] (m) [" + p4 +
                                 " /Fit]] >> << /Limits [(n) (z)] "
                                 "/Names [(n) [" +
                                 p2 + " /Fit] (z) [" + p4 + " /Fit]] >>] >> >>";
    struct Case {
        const char* what;
        std::string entries;
        std::string catalog;
        const char* page; // nullptr: no destination
    };
    // A page index in an array is zero-based, so 1 resolves to page 2. A reference to an object
    // that is not a page resolves to page 0 but still writes the mark. "intro" exists only in the
    // name tree, so the case with both tables shows the tree is still searched. Unknown names, URI
    // and GoToR actions, a bare number and an array without a page write the title alone.
    const Case cases[] = {
        {"array with page reference", "/Dest [" + p3 + " /Fit]", "", "3"},
        {"array with page index", "/Dest [1 /Fit]", "", "2"},
        {"array naming no page", "/Dest [1 0 R /Fit]", "", "0"},
        {"dictionary with /D", "/Dest << /D [" + p4 + " /Fit] >>", "", "4"},
        {"string in /Dests", "/Dest (Chap)", destsDict, "2"},
        {"name in /Dests", "/Dest /Chap", destsDict, "2"},
        {"/Dests entry as dictionary", "/Dest (Old)", destsDict, "4"},
        {"string in name tree", "/Dest (intro)", nameTree, "3"},
        {"first leaf of name tree", "/Dest (a)", nameTree, "2"},
        {"second leaf of name tree", "/Dest (z)", nameTree, "4"},
        {"name tree beside /Dests", "/Dest (intro)", destsDict + " " + nameTree, "3"},
        {"GoTo action with array", "/A << /S /GoTo /D [" + p4 + " /Fit] >>", "", "4"},
        {"GoTo action with name", "/A << /S /GoTo /D (intro) >>", nameTree, "3"},
        {"unknown name", "/Dest (nowhere)", destsDict + " " + nameTree, nullptr},
        {"URI action", "/A << /S /URI /URI (http://example.org/) >>", "", nullptr},
        {"GoToR action", "/A << /S /GoToR /F (other.pdf) /D [0 /Fit] >>", "", nullptr},
        {"number as destination", "/Dest 5", "", nullptr},
        {"broken array", "/Dest [/Fit]", "", nullptr},
    };
    for (const auto& c : cases) {
        OutlinePdf pdf(4);
        const int outline = pdf.addOutline({{"(X)", c.entries, {}}});
        ASSERT_EQ(writeOutline(pdf.finish("/Outlines " + std::to_string(outline) + " 0 R " + c.catalog)), 1)
            << c.what;
        const std::string line = written();
        // Otherwise only the title, mark and page are compared. For "X<>,3,..." the first comma
        // from position 4 sits at 5, which keeps "X<>,3".
        if (!c.page)
            EXPECT_EQ(line, "X\r\n") << c.what;
        else
            EXPECT_EQ(line.substr(0, line.find(',', 4)), std::string("X<>,") + c.page)
                << c.what << ": " << line;
    }
}

// Coordinates beyond int are clamped, so 99999999999.5 becomes 2147483647 and its negative becomes
// -2147483648. The zoom 7.9 is truncated to 7, and the last field is 1 here, where a zero zoom
// gave 0 in the first test.
TEST_F(OutlineFileTest, CoordinatesBeyondIntegersAreHeldAtTheLimits) {
    OutlinePdf pdf(1);
    const int outline =
        pdf.addOutline({{"(X)", "/Dest [" + pdf.pageRef(1) + " /XYZ 99999999999.5 -99999999999.5 7.9]", {}}});
    ASSERT_EQ(writeOutline(pdf.finish("/Outlines " + std::to_string(outline) + " 0 R")), 1);
    EXPECT_EQ(written(), "X<>,1,2147483647,-2147483648,0,0,7,1,1,1\r\n");
}

// Each item is written at most once. A, reached again through B's /Next and through C's /First, is
// skipped. S, whose /First and /Next point to itself, appears once, as C's sibling.
TEST_F(OutlineFileTest, LoopsInTheOutlineEndTheWalk) {
    // A -> B -> A through /Next, and B's child C whose /First leads back to A.
    OutlinePdf pdf(1);
    test::PdfWriter& w = pdf.writer();
    // reserve hands out object numbers before any body is set, so objects can refer to ones
    // defined later.
    const int outline = w.reserve(), a = w.reserve(), b = w.reserve(), c = w.reserve(), self = w.reserve();
    const auto r = [](int n) { return std::to_string(n) + " 0 R"; };
    w.set(outline, "<< /First " + r(a) + " /Last " + r(self) + " /Count 4 >>");
    w.set(a, "<< /Title (A) /Next " + r(b) + " >>");
    w.set(b, "<< /Title (B) /Next " + r(a) + " /First " + r(c) + " /Last " + r(c) + " >>");
    w.set(c, "<< /Title (C) /First " + r(a) + " /Last " + r(a) + " /Next " + r(self) + " >>");
    w.set(self, "<< /Title (S) /First " + r(self) + " /Last " + r(self) + " /Next " + r(self) + " >>");
    ASSERT_EQ(writeOutline(pdf.finish("/Outlines " + r(outline))), 1);
    EXPECT_EQ(written(), "A\r\nB\r\n\tC\r\n\tS\r\n");
}

// The chain is kMaxOutlineDepth + 50 items deep, each the only child of the one before. Only the
// first kMaxOutlineDepth levels are written, from L0 without a tab to a line with kMaxOutlineDepth
// - 1 tabs.
TEST_F(OutlineFileTest, NestingIsCutAtTheDepthLimit) {
    OutlinePdf pdf(1);
    test::PdfWriter& w = pdf.writer();
    const int outline = w.reserve();
    const int levels = kMaxOutlineDepth + 50;
    std::vector<int> items;
    for (int i = 0; i < levels; ++i)
        items.push_back(w.reserve());
    for (int i = 0; i < levels; ++i) {
        std::string body = "<< /Title (L" + std::to_string(i) + ")";
        if (i + 1 < levels)
            body += " /First " + std::to_string(items[i + 1]) + " 0 R /Last " + std::to_string(items[i + 1]) +
                    " 0 R";
        w.set(items[i], body + " >>");
    }
    // /Count 1 is positive, which is all the writer needs; it does not limit how many items the
    // walk visits.
    w.set(outline, "<< /First " + std::to_string(items[0]) + " 0 R /Last " + std::to_string(items[0]) +
                       " 0 R /Count 1 >>");
    ASSERT_EQ(writeOutline(pdf.finish("/Outlines " + std::to_string(outline) + " 0 R")), 1);
    std::string expected;
    for (int i = 0; i < kMaxOutlineDepth; ++i)
        expected += std::string(static_cast<std::size_t>(i), '\t') + "L" + std::to_string(i) + "\r\n";
    EXPECT_EQ(written(), expected);
}

// kMaxOutlineItems + 3 siblings are chained through /Next. Exactly kMaxOutlineItems lines are
// written and the last three items are dropped.
TEST_F(OutlineFileTest, ItemsAreCutAtTheCountLimit) {
    OutlinePdf pdf(1);
    test::PdfWriter& w = pdf.writer();
    const int outline = w.reserve();
    const int total = kMaxOutlineItems + 3;
    const int first = w.reserve();
    for (int i = 1; i < total; ++i)
        w.reserve();
    // Items are addressed as first + i, which relies on reserve having handed out consecutive
    // numbers in the loop above.
    for (int i = 0; i < total; ++i)
        w.set(first + i, i + 1 < total ? "<< /Title (x) /Next " + std::to_string(first + i + 1) + " 0 R >>"
                                       : std::string("<< /Title (x) >>"));
    w.set(outline, "<< /First " + std::to_string(first) + " 0 R /Last " + std::to_string(first + total - 1) +
                       " 0 R /Count " + std::to_string(total) + " >>");
    ASSERT_EQ(writeOutline(pdf.finish("/Outlines " + std::to_string(outline) + " 0 R")), 1);
    std::string expected;
    for (int i = 0; i < kMaxOutlineItems; ++i)
        expected += "x\r\n";
    EXPECT_EQ(written(), expected);
}

// A few hundred bytes of PDF that name one long title for a thousand items: the outline file, the
// bookmark page and the memory they take stay small.
TEST_F(OutlineFileTest, OneLongTitleSharedByManyItemsStaysSmall) {
    OutlinePdf pdf(1);
    test::PdfWriter& w = pdf.writer();
    // One indirect string of 100 KiB serves as the title of all 1000 items. If each title were
    // copied in full, the items would hold about 100 MB.
    const int title = w.reserve();
    w.set(title, "(" + std::string(100 * 1024, 'T') + ")");
    const int outline = w.reserve();
    const int total = 1000;
    const int first = w.reserve();
    for (int i = 1; i < total; ++i)
        w.reserve();
    for (int i = 0; i < total; ++i)
        w.set(first + i, "<< /Title " + std::to_string(title) + " 0 R /Dest [" + pdf.pageRef(1) + " /Fit]" +
                             (i + 1 < total ? " /Next " + std::to_string(first + i + 1) + " 0 R" : "") +
                             " >>");
    w.set(outline, "<< /First " + std::to_string(first) + " 0 R /Last " + std::to_string(first + total - 1) +
                       " 0 R /Count " + std::to_string(total) + " >>");
    const std::string document = pdf.finish("/Outlines " + std::to_string(outline) + " 0 R");
    test::writeFile(m_dir.file("doc.pdf"), document);
    // The bookmark page exists before the run, and its size afterwards must stay under 8 MiB.
    test::writeFile(m_dir.file("pg_bmark.htm"), "<script>\n");

    // The growth is reported in megabytes; a negative result marks a failed child, which the
    // assertion below catches.
    const int growthMegabytes = test::peakMemoryGrowthOf([&] {
        DocumentHandle* handle = PDF_Open(m_dir.file("doc.pdf").c_str(), nullptr, nullptr, 72);
        WriteBookmarkPageEnd(m_dir.path(), BookmarkPageEnd(handle, "doc", 1, 1));
        PDF_Close(handle);
    });
    ASSERT_GE(growthMegabytes, 0) << "the child failed";
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed memory in quarantine; its peak says nothing about ours.
    EXPECT_LT(growthMegabytes, 64);
#endif
    ASSERT_EQ(writeOutline(document), 1);
    const auto outlineSize = std::filesystem::file_size(outlineFile());
    EXPECT_LE(outlineSize, kMaxOutlineFileSize);
    // Titles are cut to kMaxOutlineTitleLength, so more than 100 of them shows that the file size
    // limit drops later items rather than leaving the file empty.
    EXPECT_GT(outlineSize, 100u * kMaxOutlineTitleLength) << "many items are still there, cut";
    EXPECT_LT(std::filesystem::file_size(m_dir.file("pg_bmark.htm")), 8u << 20);
    const std::string firstLine = written().substr(0, written().find('\r'));
    // A cut title keeps kMaxOutlineTitleLength - 1 bytes followed by the ellipsis byte 0x85, the
    // same ending the title test expects.
    EXPECT_EQ(firstLine, std::string(kMaxOutlineTitleLength - 1, 'T') + "\x85<>,1,0,0,0,0,0,0,0,0");
}

// Text starting with the FE FF byte-order mark is read as UTF-16, and other text as
// PDFDocEncoding. The result is converted to the code page from QUILLON_CODEPAGE, which is
// WINDOWS-1252 when unset. Characters the page lacks become decimal references, and a surrogate
// pair becomes one reference. Quotes become blanks only when they come from UTF-16. Line breaks
// and tabs become blanks, and the text ends at the first zero byte or zero unit. The first <
// becomes &#60;, so a title cannot fake the <> mark.
TEST_F(OutlineFileTest, TitlesAreConvertedIntoTheCodePage) {
    const auto title = [](const std::string& bytes) { return outlineTitleText(GooString(bytes)); };
    const std::string bom = "\xFE\xFF";
    struct Case {
        const char* what;
        std::string raw;
        const char* codePage;
        std::string expected;
    };
    const Case cases[] = {
        {"plain", "Chapter 1", nullptr, "Chapter 1"},
        {"PDFDocEncoding quote stays", "Say \"hi\"", nullptr, "Say \"hi\""},
        {"UTF-16 quote becomes blank", bom + std::string("\0A\0\"\0B", 6), nullptr, "A B"},
        {"UTF-16 below 256", bom + std::string("\0\xE9\0t\0\xE9", 6), nullptr, "\xE9t\xE9"},
        {"UTF-16 Greek in WINDOWS-1252 as a reference", bom + "\x03\xB1", nullptr, "&#945;"},
        {"UTF-16 surrogate pair in WINDOWS-1252 as one reference", bom + std::string("\xD8\x3D\xDE\x00", 4),
         nullptr, "&#128512;"},
        {"UTF-16 Greek in UTF-8", bom + "\x03\xB1", "UTF-8", "\xCE\xB1"},
        {"UTF-16 Greek in ISO-8859-7", bom + "\x03\xB1", "ISO-8859-7", "\xE1"},
        {"UTF-16 CJK in GB2312", bom + "\x4E\x2D", "GB2312", "\xD6\xD0"},
        {"UTF-16 surrogate pair in UTF-8", bom + std::string("\xD8\x3D\xDE\x00", 4), "UTF-8",
         "\xF0\x9F\x98\x80"},
        {"PDFDocEncoding bullet", "\x80", nullptr, "\x95"},
        {"PDFDocEncoding euro", "\xA0", nullptr, "\x80"},
        {"PDFDocEncoding e acute", "\xE9", nullptr, "\xE9"},
        {"PDFDocEncoding e acute in UTF-8", "\xE9", "UTF-8", "\xC3\xA9"},
        {"ends at the first zero byte", std::string("ab\0cd", 5), nullptr, "ab"},
        {"ends at the first zero unit", bom + std::string("\0a\0\0\0b", 6), nullptr, "a"},
        {"line breaks and tabs become blanks", "a\r\nb\tc", nullptr, "a  b c"},
        {"UTF-16 line feed becomes blank", bom + std::string("\0a\0\n\0b", 6), nullptr, "a b"},
        {"empty", "", nullptr, ""},
        {"long title cut with an ellipsis", std::string(600, 'a'), nullptr,
         std::string(kMaxOutlineTitleLength - 1, 'a') + "\x85"},
        {"cut not between the halves of a pair",
         bom +
             [] {
                 // This builds kMaxOutlineTitleLength - 2 UTF-16 letters followed by two surrogate
                 // pairs. The cut falls before the first pair rather than between its halves.
                 std::string units;
                 for (std::size_t i = 0; i < kMaxOutlineTitleLength - 2; ++i)
                     units += std::string("\0a", 2);
                 return units + std::string("\xD8\x3D\xDE\x00\xD8\x3D\xDE\x00", 8);
             }(),
         nullptr, std::string(kMaxOutlineTitleLength - 2, 'a') + "\x85"},
        {"a title's mark is a reference", "a<>,1<>", nullptr, "a&#60;>,1<>"},
        {"byte-order mark only", bom, nullptr, ""},
    };
    for (const auto& c : cases) {
        // Each case sets or unsets the code page only for its own iteration.
        test::ScopedEnv codePage("QUILLON_CODEPAGE",
                                 c.codePage ? std::optional<std::string>(c.codePage) : std::nullopt);
        EXPECT_EQ(title(c.raw), c.expected) << c.what;
    }
}

// Blanks replace tabs and line breaks, so a title can neither add indentation nor start a new
// line. "\tdeeper?" keeps its one tab of depth, followed by a blank.
TEST_F(OutlineFileTest, TitleLinesKeepTheirShapeWhateverTheTitle) {
    OutlinePdf pdf(2);
    const int outline = pdf.addOutline({
        {"()", "/Dest [" + pdf.pageRef(2) + " /Fit]", {{"(\\tdeeper?)", "", {}}}},
        {"(two\\nlines <>,9,9)", "", {}},
        {"", "/Dest [" + pdf.pageRef(2) + " /Fit]", {}}, // no /Title: no tabs, no title
    });
    ASSERT_EQ(writeOutline(pdf.finish("/Outlines " + std::to_string(outline) + " 0 R")), 1);
    EXPECT_EQ(written(), " <>,2,0,0,0,0,0,0,0,0\r\n"
                         "\t deeper?\r\n"
                         "two lines &#60;>,9,9\r\n"
                         "<>,2,0,0,0,0,0,0,0,0\r\n");
}

TEST_F(OutlineFileTest, UnwritableProgramFolderFallsBackToTheCacheFolder) {
    test::TempDir cache;
    test::ScopedEnv home("QUILLON_HOME", m_dir.file("not-there/either"));
    test::ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path());
    // [1 /Fit] is a zero-based page index, hence page 2 in the expected line.
    ASSERT_EQ(writeOutline(test::outlinePdf({{"(A)", "/Dest [1 /Fit]", {}}})), 1);
    const std::string expected = cache.path() + "/quillon/outlines.txt";
    EXPECT_STREQ(m_name, expected.c_str());
    EXPECT_EQ(test::readFile(expected), "A<>,2,0,0,0,0,0,0,0,0\r\n");
}

// Both folders lie under a plain file, so neither can be created and the call returns 0.
TEST_F(OutlineFileTest, NowhereToWriteIsAFailure) {
    test::writeFile(m_dir.file("plain-file"), "");
    test::ScopedEnv home("QUILLON_HOME", m_dir.file("plain-file/sub"));
    test::ScopedEnv cacheHome("XDG_CACHE_HOME", m_dir.file("plain-file/cache"));
    EXPECT_EQ(writeOutline(test::outlinePdf({{"(A)", "", {}}})), 0);
}

// Conversions at the same time each read their own bookmarks from a file no other user can read,
// gone once read; the runtime folder is used when the session names one that can be used, else
// the cache folder.
TEST_F(OutlineFileTest, EachConversionHasAPrivateOutlineFileThatGoesWithIt) {
    test::TempDir runtime;
    test::TempDir cache;
    test::ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path());
    test::writeFile(runtime.file("a-file"), ""); // a runtime folder that cannot be made
    struct Case {
        std::optional<std::string> runtimeFolder;
        std::string expectedFolder;
    };
    // A usable absolute runtime folder gets a quillon subfolder. An unset folder, a relative path,
    // or a path whose quillon subfolder cannot be made under a plain file all fall back to the
    // cache folder.
    for (const auto& [runtimeFolder, expectedFolder] :
         {Case{runtime.path(), runtime.path() + "/quillon"}, Case{std::nullopt, cache.path() + "/quillon"},
          Case{"relative", cache.path() + "/quillon"},
          Case{runtime.file("a-file"), cache.path() + "/quillon"}}) {
        test::ScopedEnv runtimeHome("XDG_RUNTIME_DIR", runtimeFolder);
        // [0 /Fit] resolves to page 1 and [1 /Fit] to page 2, which tells the two files apart.
        test::writeFile(m_dir.file("first.pdf"), test::outlinePdf({{"(First)", "/Dest [0 /Fit]", {}}}));
        test::writeFile(m_dir.file("second.pdf"), test::outlinePdf({{"(Second)", "/Dest [1 /Fit]", {}}}));
        DocumentHandle* first = PDF_Open(m_dir.file("first.pdf").c_str(), nullptr, nullptr, 72);
        DocumentHandle* second = PDF_Open(m_dir.file("second.pdf").c_str(), nullptr, nullptr, 72);
        ASSERT_TRUE(first && second);
        std::string firstPath;
        {
            // Constructing the object writes the document's outline at once into a file of its
            // own, so two files can exist side by side with different paths.
            const PrivateOutlineFile firstOutline(*first->document);
            const PrivateOutlineFile secondOutline(*second->document);
            firstPath = firstOutline.path();
            EXPECT_EQ(std::filesystem::path(firstPath).parent_path(), expectedFolder);
            EXPECT_NE(firstPath, secondOutline.path());
            EXPECT_EQ(test::readFile(firstPath), "First<>,1,0,0,0,0,0,0,0,0\r\n");
            EXPECT_EQ(test::readFile(secondOutline.path()), "Second<>,2,0,0,0,0,0,0,0,0\r\n");
            struct stat info {};
            ASSERT_EQ(stat(firstPath.c_str(), &info), 0);
            // Mode 0600: only the owner can read or write the file.
            EXPECT_EQ(info.st_mode & 0777, 0600u);
        }
        // Destroying the object at the end of the scope removes its file.
        EXPECT_FALSE(std::filesystem::exists(firstPath));
        EXPECT_FALSE(std::filesystem::exists(outlineFile())) << "the shared file is not written";
        PDF_Close(first);
        PDF_Close(second);
    }
}

TEST_F(OutlineFileTest, APrivateOutlineFileIsOnlyMadeForAnOutline) {
    OutlinePdf pdf(1);
    const int outline = pdf.addOutline({{"(A)", "", {}}}, "/Count 0");
    test::writeFile(m_dir.file("doc.pdf"), pdf.finish("/Outlines " + std::to_string(outline) + " 0 R"));
    DocumentHandle* handle = PDF_Open(m_dir.file("doc.pdf").c_str(), nullptr, nullptr, 72);
    ASSERT_NE(handle, nullptr);
    // /Count 0 means no outline, so no file is made and path() is empty.
    EXPECT_EQ(PrivateOutlineFile(*handle->document).path(), "");
    PDF_Close(handle);
}

TEST_F(OutlineFileTest, RefusesBadArgumentsAndNeverOverrunsTheBuffer) {
    test::writeFile(m_dir.file("doc.pdf"), test::outlinePdf({{"(A)", "", {}}}));
    DocumentHandle* handle = PDF_Open(m_dir.file("doc.pdf").c_str(), nullptr, nullptr, 72);
    ASSERT_NE(handle, nullptr);
    char buffer[64];
    // A null handle, a null buffer, and a size of zero or below are all refused with 0.
    EXPECT_EQ(PDF_GetBookmark(nullptr, buffer, sizeof buffer), 0);
    EXPECT_EQ(PDF_GetBookmark(handle, nullptr, 64), 0);
    EXPECT_EQ(PDF_GetBookmark(handle, buffer, 0), 0);
    EXPECT_EQ(PDF_GetBookmark(handle, buffer, -1), 0);
    alignas(DocumentHandle) unsigned char fake[sizeof(DocumentHandle)] = {};
    // A zero-filled handle is refused as well.
    EXPECT_EQ(PDF_GetBookmark(reinterpret_cast<DocumentHandle*>(fake), buffer, sizeof buffer), 0);

    const std::string name = outlineFile();
    // The buffer holds the name, its terminating zero and 8 guard bytes of '#', so any write past
    // the given size would show.
    std::vector<char> exact(name.size() + 1 + 8, '#');
    // A size equal to the name's length leaves no room for the zero. The call returns 0, writes a
    // zero into the first byte only and leaves the rest untouched.
    EXPECT_EQ(PDF_GetBookmark(handle, exact.data(), static_cast<int>(name.size())), 0)
        << "no room for the zero";
    EXPECT_EQ(exact[0], '\0');
    EXPECT_EQ(std::string(exact.begin() + 1, exact.end()), std::string(exact.size() - 1, '#'));
    // One byte more fits exactly, and the guard bytes after the zero stay '#'.
    EXPECT_EQ(PDF_GetBookmark(handle, exact.data(), static_cast<int>(name.size() + 1)), 1);
    EXPECT_STREQ(exact.data(), name.c_str());
    EXPECT_EQ(std::string(exact.begin() + static_cast<long>(name.size()) + 1, exact.end()),
              std::string(8, '#'));
    PDF_Close(handle);
}

} // namespace
} // namespace quillon
