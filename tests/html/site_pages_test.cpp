/*
 * Checks the site pages written around a conversion: the frameset index.htm, whose title, keywords
 * and page range come from the settings, the home link added to pg_index.htm, and the text-file
 * writer that stores line feeds as carriage return and line feed. Each test writes settings or
 * files, calls one writer and reads the whole file back to compare it byte for byte. The fixture
 * gives each test an isolated user, whose settings the settings::write calls change, and an empty
 * temporary folder for the site. Settings stay written from one case of a loop to the next, so
 * every case sets each setting it relies on.
 */
#include "html/site_pages.h"

#include "html/text_file.h"
#include "settings/settings.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon {
namespace {

// The frameset for title and head (the text between </title> and <script>), lastpage as given.
std::string frameset(const std::string& title, const std::string& head, const std::string& lastpage) {
    // Lines end in carriage return and line feed, and the declared charset is fixed at
    // WINDOWS-1252, so this expected text fits only tests that leave the code page as it is.
    // firstpage is always 1, and lastpage is the number of converted pages as text, not the last
    // page number of the document.
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=WINDOWS-1252\">\r\n"
           "<title>" +
           title + "</title>" + head +
           "<script language=\"javascript\">\r\n"
           "var firstpage = 1;\r\n"
           "var lastpage = " +
           lastpage +
           ";\r\n"
           "window.addEventListener(\"message\", function (event) { if (event.source && event.data && "
           "event.data.quillonAsk === \"range\") event.source.postMessage({ quillonRange: [firstpage, "
           "lastpage] }, "
           "\"*\"); });\r\n"
           "</script></head>\r\n"
           "<frameset rows=\"30,*\" framespacing=\"1\" border=\"0\" frameborder=\"0\">\r\n"
           "    <frame name=\"ltop\" scrolling=\"no\" target=\"lbottom\" src=\"pg_nav.htm\">\r\n"
           "    <frameset name = \"leftpane\" cols=\"150,*\">\r\n"
           "\t<frame name=\"lbottom\" target=\"contents\" src=\"pg_index.htm\">\r\n"
           "\t<frame name=\"contents\" src=\"pg_0001.htm\">\r\n"
           "    </frameset>\r\n"
           "  <noframes>\r\n"
           "  <body>\r\n"
           "  \t<p>This page uses frames, but your browser doesn't support them.</p>\r\n"
           "  </body>\r\n"
           "  </noframes>\r\n"
           "</frameset></html>\r\n";
}

class SitePagesTest : public ::testing::Test {
  protected:
    // Reads index.htm back whole, as the latest writer left it.
    std::string index() const { return test::readFile(m_site.file("index.htm")); }

    test::IsolatedUser m_user;
    test::TempDir m_site;
};

TEST_F(SitePagesTest, FramesetCountsTheConvertedPagesFromOne) {
    // Pages 3 to 7 are five converted pages, so lastpage is 7 - 3 + 1 = 5, while the frameset
    // still starts at page 1.
    WriteFramesetIndex(m_site.path(), "report", 3, 7);
    EXPECT_EQ(index(), frameset("report", "", "5"));
    // A folder given with a trailing '/' still leads to the same index.htm, which this call
    // replaces. Pages 1 to 1 count as one page.
    WriteFramesetIndex(m_site.path() + "/", "report", 1, 1);
    EXPECT_EQ(index(), frameset("report", "", "1")) << "a folder ending in '/' and a rewrite";
}

TEST_F(SitePagesTest, FramesetDeclaresTheCodePageItIsWrittenIn) {
    // With the code page set through QUILLON_CODEPAGE, the meta line names it Shift_JIS. The first
    // character of the title is written as its two code-page bytes, and the second, which the code
    // page lacks, becomes a decimal character reference.
    test::ScopedEnv codePage("QUILLON_CODEPAGE", "CP932");
    WriteFramesetIndex(m_site.path(), "\xE8\xA1\xA8 \xEA\xB0\x80", 1, 1);
    EXPECT_TRUE(
        index().starts_with("<html><head><meta http-equiv=\"Content-Type\" "
                            "content=\"text/html; charset=Shift_JIS\">\r\n<title>\x95\x5C &#44032;</title>"))
        << index();
}

TEST_F(SitePagesTest, TitleAndKeywordsFromTheSettings) {
    struct Case {
        const char* what;
        int titleType;
        std::string pageTitle;
        std::string keywords;
        std::string title; // as written
        std::string head;
    };
    // Title type 1 takes the title from the settings, even when it is empty; 0 and any other value
    // take the file name. In the title, <, > and & become entities while quotes and per-cent signs
    // stay as they are. In the keywords attribute, quotes become &quot; as well. Empty keywords
    // add nothing between </title> and <script>. UTF-8 text is written in WINDOWS-1252 where that
    // has the character, and as a decimal reference where it does not.
    const Case cases[] = {
        {"file name", 0, "Ignored", "", "report", ""},
        {"setting", 1, "My Site", "", "My Site", ""},
        {"empty setting", 1, "", "", "", ""},
        {"other type means file name", 2, "Ignored", "", "report", ""},
        {"keywords", 0, "", "a, b", "report", "\r\n<meta name=\"keywords\" content=\"a, b\">\r\n"},
        {"per-cent and quotes", 1, "50% \"off\" %s", "x \"y\" 100%", "50% \"off\" %s",
         "\r\n<meta name=\"keywords\" content=\"x &quot;y&quot; 100%\">\r\n"},
        {"markup", 1, "</title><script>alert(1)</script>", "\"><script>alert(1)</script>",
         "&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;",
         "\r\n<meta name=\"keywords\" content=\"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">\r\n"},
        {"ampersand", 1, "Q&A", "R&D", "Q&amp;A", "\r\n<meta name=\"keywords\" content=\"R&amp;D\">\r\n"},
        {"UTF-8 into the code page", 1,
         "Bericht \xC3\xBC"
         "ber",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         "Bericht \xFC"
         "ber",
         "\r\n<meta name=\"keywords\" content=\"Gr\xF6\xDF"
         "e\">\r\n"},
        {"beyond the code page as references", 1, "\xE6\x97\xA5 \xE2\x86\x92 \xC3\xBC", "\xE2\x88\x92",
         "&#26085; &#8594; \xFC", "\r\n<meta name=\"keywords\" content=\"&#8722;\">\r\n"},
    };
    // All three settings are written in every case because they persist from the case before.
    for (const auto& c : cases) {
        settings::write(settings::PageTitleType, c.titleType);
        settings::write(settings::PageTitle, c.pageTitle);
        settings::write(settings::PageKeywords, c.keywords);
        // Pages 1 to 2 give lastpage 2 in every case.
        WriteFramesetIndex(m_site.path(), "report", 1, 2);
        EXPECT_EQ(index(), frameset(c.title, c.head, "2")) << c.what;
    }
}

// A file name used as the title is escaped the same way as a title from the settings.
TEST_F(SitePagesTest, TheFileNameCannotInjectMarkup) {
    WriteFramesetIndex(m_site.path(), "a</title><script>x()</script>", 1, 2);
    EXPECT_EQ(index(), frameset("a&lt;/title&gt;&lt;script&gt;x()&lt;/script&gt;", "", "2"));
}

// Neither writer makes the folder when it does not exist.
TEST_F(SitePagesTest, AMissingFolderIsSkipped) {
    WriteFramesetIndex(m_site.file("missing"), "report", 1, 2);
    AppendHomeLink(m_site.file("missing"));
    EXPECT_FALSE(std::filesystem::exists(m_site.file("missing")));
}

TEST_F(SitePagesTest, HomeLinkIsAppendedWhenSwitchedOnWithAnAddress) {
    const std::string support = "<html><body>pages</body></html>\r\n";
    struct Case {
        const char* what;
        bool enabled;
        std::string address;
        std::string link; // the href as written; empty: nothing appended
    };
    // The link is added after the page's existing text, as a table of its own, and only when it is
    // switched on and has an address. The address is escaped for the attribute, and characters
    // past ASCII become decimal references. A javascript: address writes nothing, also when it has
    // a leading space, a tab inside the scheme or mixed case.
    const Case cases[] = {
        {"switched off", false, "https://example.org/", ""},
        {"no address", true, "", ""},
        {"address", true, "https://example.org/home?a=1", "https://example.org/home?a=1"},
        {"quote and ampersand", true, "https://example.org/\"><script>x()</script>?a=1&b=2",
         "https://example.org/&quot;&gt;&lt;script&gt;x()&lt;/script&gt;?a=1&amp;b=2"},
        {"beyond ASCII, for a page declared UTF-8", true, "https://example.org/\xC3\xBC\xE6\x97\xA5",
         "https://example.org/&#252;&#26085;"},
        {"script address", true, "javascript:alert(1)", ""},
        {"script address disguised", true, " JaVa\tScRiPt:alert(1)", ""},
    };
    for (const auto& c : cases) {
        // The page is rewritten before each case so that links from earlier cases do not pile up
        // in it.
        test::writeFile(m_site.file("pg_index.htm"), support);
        settings::write(settings::HomepageUrlEnabled, c.enabled);
        settings::write(settings::HomepageUrl, c.address);
        AppendHomeLink(m_site.path());
        const std::string expected =
            c.link.empty() ? support
                           : support + "<html><body><table><tr><td><img src=\"pg_page.gif\"><a href=\"" +
                                 c.link + "\"target=\"_top\">Home</a></td></tr></table></body></html>";
        EXPECT_EQ(test::readFile(m_site.file("pg_index.htm")), expected) << c.what;
    }
}

// Without pg_index.htm, the link block becomes the whole file.
TEST_F(SitePagesTest, HomeLinkMakesThePageIndexWhenItIsMissing) {
    settings::write(settings::HomepageUrlEnabled, true);
    settings::write(settings::HomepageUrl, "https://example.org/");
    AppendHomeLink(m_site.path());
    EXPECT_EQ(
        test::readFile(m_site.file("pg_index.htm")),
        "<html><body><table><tr><td><img src=\"pg_page.gif\"><a href=\"https://example.org/\"target=\"_top\">"
        "Home</a></td></tr></table></body></html>");
}

// Only line feeds gain a carriage return. A carriage return standing alone is kept as it is, and
// empty text gives an empty file.
TEST(TextFiles, EveryLineFeedIsStoredAfterACarriageReturn) {
    const struct {
        std::string text, stored;
    } cases[] = {
        {"", ""},
        {"no line feed", "no line feed"},
        {"\n", "\r\n"},
        {"\n\nfirst\nsecond\n\n", "\r\n\r\nfirst\r\nsecond\r\n\r\n"},
        {"a\rb\n", "a\rb\r\n"},
    };
    const test::TempDir folder;
    for (const auto& c : cases) {
        // Replace mode overwrites what the case before stored.
        ASSERT_TRUE(writeTextFile(folder.file("text.htm"), c.text, TextFileMode::Replace));
        EXPECT_EQ(test::readFile(folder.file("text.htm")), c.stored) << c.text;
    }
    // Append mode adds to what the last case left (a, carriage return, b, carriage return, line
    // feed) and converts the added line feed too.
    ASSERT_TRUE(writeTextFile(folder.file("text.htm"), "\nmore", TextFileMode::Append));
    EXPECT_EQ(test::readFile(folder.file("text.htm")), "a\rb\r\n\r\nmore");
}

// A page of tens of thousands of glyphs goes to its file in pieces: every line feed is stored as
// carriage return and line feed across the pieces, and the file it replaces stays as it was until
// the writer finishes, or for good when it never does.
TEST(TextFiles, LongTextReplacesTheFileInPiecesOnlyWhenFinished) {
    const test::TempDir folder;
    const std::string path = folder.file("page.htm");
    ASSERT_TRUE(writeTextFile(path, "old\n", TextFileMode::Replace));
    std::string stored;
    // Feeds 200000 lines and hands the buffer to spill() after each one. Each line is followed by
    // i % 7 line feeds, so runs of up to six line feeds meet the ends of the pieces. The expected
    // file is built alongside, with every line feed turned into carriage return and line feed.
    const auto writeLines = [&](TextFileWriter& writer) {
        for (int i = 0; i < 200000; ++i) {
            const std::string line =
                "<div>" + std::to_string(i) + "</div>" + std::string(std::size_t(i % 7), '\n');
            writer.text() += line;
            writer.spill();
            for (const char c : line)
                stored += c == '\n' ? "\r\n" : std::string(1, c);
        }
    };
    {
        // This writer is destroyed without finish(), so it must leave the old file and no piece of
        // its own.
        TextFileWriter unfinished(path, TextFileMode::Replace);
        writeLines(unfinished);
    }
    EXPECT_EQ(test::readFile(path), "old\r\n");
    // A single entry means no temporary file is left beside page.htm.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    // The lambda appends to stored, so the first run's text is dropped first.
    stored.clear();
    TextFileWriter writer(path, TextFileMode::Replace);
    writeLines(writer);
    // Until finish(), the old text stays in place, although megabytes have been spilled.
    EXPECT_EQ(test::readFile(path), "old\r\n");
    ASSERT_TRUE(writer.finish());
    // At least 3 << 20 = 3145728 bytes were written.
    EXPECT_GT(stored.size(), std::size_t(3) << 20);
    // EXPECT_TRUE keeps googletest from printing both texts when they differ.
    EXPECT_TRUE(test::readFile(path) == stored); // no diff of megabytes printed when they differ
}

} // namespace
} // namespace quillon
