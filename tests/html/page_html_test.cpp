/*
 * Tests WritePageHtml by building page objects run by run, writing them into a temporary directory
 * and comparing what is read back with expected HTML. The helpers at the top rebuild the fixed
 * head, body opening and closing scripts so that whole files can be compared, and blocksOf parses
 * the written text blocks back into style, class and text. Each test writes the settings it
 * depends on, such as FitTextWidth, CharSpaces, CheckSpaces or RemovePics. A PageWriting carries
 * the state from page to page, namely the font classes and, in one-page mode, the top where the
 * next page starts.
 */
#include "html/font_classes.h"
#include "html/page_html.h"

#include "page_builder.h"
#include "settings/settings.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillon {
namespace {

using test::RunSpec;

// Lines joined with CR LF, each ended by one.
std::string lines(std::initializer_list<const char*> texts) {
    std::string out;
    for (const char* text : texts)
        out += std::string(text) + "\r\n";
    return out;
}

// The character-set declaration that opens a page's head.
std::string charsetLine(const std::string& charset) {
    return "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset + "\">\r\n";
}

// The head expected of a framed page, with the WINDOWS-1252 declaration that the code page test
// expects when QUILLON_CODEPAGE is not set; it stops inside the open style comment, where the font
// class lines follow.
std::string head(const std::string& title) {
    return "<html>\r\n<head>\r\n" + charsetLine("WINDOWS-1252") + "<title>" + title + "</title>\r\n\r\n" +
           lines({"<script language=\"javascript\"> ", "<!-- hide ", "function killerrors() { ",
                  "return true; ", "} ", "window.onerror = killerrors; ", "// --> ", "</script>"}) +
           "<style type=\"text/css\">\r\n<!--\r\n";
}

// Closes the style comment and opens the body; color is the six hex digits expected in bgcolor,
// e.g. "ffffff".
std::string bodyStart(const char* color) {
    return "-->\r\n</style>\r\n</head>\r\n<body vlink=\"#FFFFFF\" link=\"#FFFFFF\" bgcolor=\"#" +
           std::string(color) + "\">\r\n\r\n" +
           lines({"<script language=\"JavaScript\">", "var currentpos,timer; ", "function initialize() ",
                  "{ ", "timer=setInterval(\"scrollwindow()\",10);", "} ", "function sc(){",
                  "clearInterval(timer); ", "}", "function scrollwindow() ", "{ ",
                  "currentpos=document.body.scrollTop; ", "window.scroll(0,++currentpos); ",
                  "if (currentpos != document.body.scrollTop) ", "sc();", "} ", "document.onmousedown=sc",
                  "document.ondblclick=initialize", "</script>"});
}

// The scripts and closing tags expected at the end of a framed page; the one-page test expects
// index.htm to have neither the zoom script nor the messages.
const std::string kEnd =
    lines({"<script language=\"javascript\">", "\t\t\tvar currentZoom = parent.ltop.currentZoom;",
           "\t\t\tif(currentZoom != undefined)", "\t\t\t\tdocument.body.style.zoom=currentZoom/100;",
           "\t\t\t</script>"}) +
    lines(
        {"<script>", "(function () {", "\tif (parent === window) return;",
         "\tvar number = /pg_(\\d+)\\.htm$/i.exec(location.pathname), shown = { quillonShown: number ? "
         "parseInt(number[1], 10) : 0 };",
         "\twindow.addEventListener(\"message\", function (event) {",
         "\t\tvar data = event.data, zoom = data && data.quillonZoom;",
         "\t\tif (!data || !event.source || event.source === window || event.source.parent !== parent) "
         "return;",
         "\t\tif (data.quillonAsk === \"shown\") event.source.postMessage(shown, \"*\");",
         "\t\telse if (typeof zoom === \"number\" && zoom >= 10 && zoom <= 1000) document.body.style.zoom = "
         "zoom / 100;",
         "\t});",
         "\tfor (var i = 0; i < parent.frames.length; i++) if (parent.frames[i] !== window) "
         "parent.frames[i].postMessage(shown, \"*\");",
         "})();", "</script>"}) +
    "</body>\r\n</html>";

// Counts matches that may overlap, because each search resumes one character after the last match:
// "aa" occurs twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A text block of a written page: its style, its class and its text without the markup inside it.
struct Block {
    std::string style;
    int fontClass;
    std::string text;
    bool operator==(const Block&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Block& b) {
        return out << '{' << b.style << ", ft" << b.fontClass << ", " << b.text << '}';
    }
};

// Reads every text block, fitted or not, as its style, the class of its first span and its text
// with all tags stripped.
std::vector<Block> blocksOf(const std::string& html) {
    std::vector<Block> blocks;
    const std::string open = "<div style=\"";
    const std::string span = "\"><nobr><span class=\"ft";
    const std::string close = "</span></nobr></div>";
    for (auto at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const auto styleEnd = html.find('"', at + open.size());
        if (html.compare(styleEnd, span.size(), span) != 0)
            continue; // the picture
        const auto classAt = styleEnd + span.size();
        // For a fitted block with several classes only the first class is read; for a raised span
        // the class text runs on into its style attribute, and stoi stops at the first non-digit.
        const auto textAt = html.find("\">", classAt) + 2;
        Block block{html.substr(at + open.size(), styleEnd - at - open.size()),
                    std::stoi(html.substr(classAt, textAt - 2 - classAt)), ""};
        // Escaped text holds no '<': each one opens a tag.
        const std::string inside = html.substr(textAt, html.find(close, textAt) - textAt);
        for (std::size_t i = 0; i < inside.size(); ++i)
            if (inside[i] == '<')
                i = inside.find('>', i);
            else
                block.text += inside[i];
        blocks.push_back(block);
    }
    return blocks;
}

// The picture block of an unlinked page 200 by 100 written as pg_0003.htm; textOf looks for it to
// find where the text starts, so the pages it is given must have that size.
const std::string kPlainPicture = "<div style=\"position:absolute;top:0;left:0\"><img width=\"200\" "
                                  "height=\"100\" src=\"pg_0003.jpg\"></div>\r\n";

// gtest makes a new fixture for each test, so every test starts with an empty writing and a
// directory of its own.
class PageHtmlTest : public ::testing::Test {
  protected:
    // One file's writing, as the converter keeps it from page to page.
    PageWriting writing;

    // Writes pg_0003.htm and pg_0003.jpg into the temporary directory and returns the HTML as read
    // back; calls within one test share the same writing.
    std::string write(PageObject& page, const PageLinkList* links = nullptr) {
        EXPECT_TRUE(WritePageHtml(page, links, htmlPath(), m_dir.file("pg_0003.jpg"), writing));
        return test::readFile(htmlPath());
    }
    std::string htmlPath() const { return m_dir.file("pg_0003.htm"); }

    // The text blocks of a written page: what stands between the picture and the next script.
    std::string textOf(PageObject& page) {
        const std::string html = write(page);
        // Without the plain picture, for example on a page of another size, the whole HTML is
        // returned behind a marker, so the failed comparison shows it.
        const auto from = html.find(kPlainPicture);
        const auto to = html.find("<script", from);
        if (from == std::string::npos || to == std::string::npos)
            return "(no page) " + html;
        return html.substr(from + kPlainPicture.size(), to - from - kPlainPicture.size());
    }

    test::IsolatedUser m_user;
    test::TempDir m_dir;
};

TEST_F(PageHtmlTest, PageWithoutTextHasHeadScriptsPictureAndEnd) {
    settings::write(settings::FitTextWidth, false);
    auto page = test::newPage(200, 100);
    // Neither the line nor the reset clip may leave anything in the text; the page is expected
    // empty afterwards.
    test::addLine(*page, 0, 0, 10, 10, 1, 0);
    test::addClip(*page, nullptr);
    EXPECT_EQ(write(*page), head("pg_0003") + bodyStart("ffffff") + kPlainPicture + kEnd);
    EXPECT_EQ(page->elementCount, 0) << "everything but text is taken off the page";
}

// Class numbers follow first appearance: A opens ft0, the Times run B opens ft1, C reuses ft0, E
// differs from A only in colour and opens ft2, and the turned D gets no class. The expected
// colours put a colour's low byte first: 0x0000FF becomes #ff0000, 0x123456 becomes #563412, and
// the background 0x332211 becomes bgcolor 112233.
TEST_F(PageHtmlTest, StyleLinesOneClassPerFontInOrderOfAppearance) {
    settings::write(settings::FitTextWidth, false);
    settings::write(settings::BackgroundColor, 0x332211);
    auto page = test::newPage(200, 100);
    test::addRun(*page, RunSpec{.x = 10, .y = 50, .text = u"A"});
    test::addImage(*page, 0, 0, 5, 5, 1, 1, 1, 0xFF);
    test::addRun(*page, RunSpec{.x = 10,
                                .y = 80,
                                .text = u"B",
                                .face = "Times New Roman",
                                .fontHeight = 12,
                                .color = 0x0000FF,
                                .bold = 0x40000,
                                .italic = 0x40});
    test::addRun(*page, RunSpec{.x = 90, .y = 50, .text = u"C"}); // the first font again
    test::addRun(*page, RunSpec{.x = 50, .y = 90, .text = u"D", .face = "Courier", .angle = 450});
    test::addRun(*page, RunSpec{.x = 10, .y = 95, .text = u"E", .color = 0x123456});
    const std::string html = write(*page);
    const std::string styles =
        ".ft0{font-style:normal;font-weight:normal;font-size:20px;font-family:Arial;color:#000000;}\r\n"
        ".ft1{font-style:italic;font-weight:bold;font-size:12px;font-family:Times New "
        "Roman;color:#ff0000;}\r\n"
        ".ft2{font-style:normal;font-weight:normal;font-size:20px;font-family:Arial;color:#563412;}\r\n";
    EXPECT_EQ(html.substr(0, html.find(kPlainPicture)), head("pg_0003") + styles + bodyStart("112233"));
    EXPECT_NE(html.find("<span class=\"ft0\"> C</span>"), std::string::npos) << "after a wide gap";
    EXPECT_NE(html.find("<span class=\"ft2\">E</span>"), std::string::npos);
    EXPECT_EQ(html.find(">D<"), std::string::npos) << "turned text belongs to the picture";
    // Six elements went in; the image is taken off and the five runs stay, the turned one
    // included.
    EXPECT_EQ(page->elementCount, 5);
}

TEST_F(PageHtmlTest, PictureBlockWithImageMap) {
    settings::write(settings::FitTextWidth, false);
    auto page = test::newPage(200, 100);
    test::Links links;
    links.add(10, 20, 30, 40, "actionGoTo:12");
    links.add(1, 2, 3, 4, "actionURI:http://example.org/a?b=1&c=2");
    links.add(5, 6, 7, 8, "actionGoToR:report.pdf");
    links.add(0, 0, 1, 1, "actionGoTo:");
    links.add(9, 9, 9, 9, "");
    const std::string html = write(*page, links.list());
    const std::string block =
        "<div style=\"position:absolute;top:0;left:0\"><map name=\"FPMap0\">\r\n"
        "<area href=\"pg_0012.htm\" shape=\"rect\" coords=\"10,20,30,40\">\r\n"
        "<area href=\"http://example.org/a?b=1&amp;c=2\" shape=\"rect\" coords=\"1,2,3,4\">\r\n"
        "<area href=\"actionGoToR:report.pdf\" shape=\"rect\" coords=\"5,6,7,8\">\r\n"
        "<area href=\"pg_0000.htm\" shape=\"rect\" coords=\"0,0,1,1\">\r\n"
        "<area href=\"\" shape=\"rect\" coords=\"9,9,9,9\">\r\n"
        "</map>\r\n"
        "<img width=\"200\" height=\"100\" src=\"pg_0003.jpg\" usemap=\"#FPMap0\"></div>\r\n";
    // The text would cover the map where a link's words are: each link with an area also lies above it.
    const std::string anchors =
        "<a href=\"pg_0012.htm\" style=\"position:absolute;top:20;left:10;width:20px;height:20px\"></a>\r\n"
        "<a href=\"http://example.org/a?b=1&amp;c=2\" "
        "style=\"position:absolute;top:2;left:1;width:2px;height:2px\">"
        "</a>\r\n"
        "<a href=\"actionGoToR:report.pdf\" "
        "style=\"position:absolute;top:6;left:5;width:2px;height:2px\"></a>\r\n"
        "<a href=\"pg_0000.htm\" style=\"position:absolute;top:0;left:0;width:1px;height:1px\"></a>\r\n";
    // The areas expect actionGoTo:12 to lead to pg_0012.htm and a bare actionGoTo: to pg_0000.htm,
    // a URI to lose its prefix and have & escaped, and actionGoToR to stay as given. Each anchor
    // takes the link's left and top and is right minus left wide and bottom minus top high:
    // 10,20,30,40 gives 20 by 20. The empty target gets an area but no anchor, so four anchors
    // stand against five areas.
    EXPECT_EQ(html, head("pg_0003") + bodyStart("ffffff") + block + anchors + kEnd);
}

TEST_F(PageHtmlTest, NoMapWithoutLinksOrInOnePageMode) {
    auto page = test::newPage(200, 100);
    test::Links none;
    EXPECT_NE(write(*page, none.list()).find(kPlainPicture), std::string::npos) << "empty list";
    EXPECT_NE(write(*page, nullptr).find(kPlainPicture), std::string::npos) << "links switched off";

    // In one-page mode the HTML is expected in index.htm in the page file's directory, with the
    // picture but without a map or the frame scripts.
    writing.onePage = true;
    test::Links links;
    links.add(10, 20, 30, 40, "actionGoTo:2");
    ASSERT_TRUE(WritePageHtml(*page, links.list(), htmlPath(), m_dir.file("pg_0003.jpg"), writing));
    const std::string index = test::readFile(m_dir.file("index.htm"));
    EXPECT_NE(index.find(kPlainPicture), std::string::npos);
    EXPECT_EQ(index.find("<map"), std::string::npos);
    EXPECT_EQ(index.find("currentZoom"), std::string::npos) << "the zoom script is for framed pages only";
    EXPECT_EQ(index.find("postMessage"), std::string::npos) << "so are the messages between frames";

    // index.htm is removed first, so the check reads only what this second write produced, which
    // may hold no img.
    settings::write(settings::RemovePics, true);
    std::remove(m_dir.file("index.htm").c_str());
    ASSERT_TRUE(WritePageHtml(*page, links.list(), htmlPath(), m_dir.file("pg_0003.jpg"), writing));
    EXPECT_EQ(test::readFile(m_dir.file("index.htm")).find("<img"), std::string::npos);
}

TEST_F(PageHtmlTest, InOnePageLinksLeadToThePlaceWhereTheirPageBegins) {
    writing.onePage = true;
    settings::write(settings::RemovePics, true); // the links do not need the picture
    auto first = test::newPage(200, 100);
    test::Links links;
    links.add(10, 20, 30, 40, "actionGoTo:2");
    links.add(50, 60, 70, 80, "actionURI:http://example.org/");
    // The javascript URI is expected nowhere in the file, neither as an area nor as an anchor.
    links.add(1, 2, 3, 4, "actionURI:javascript:alert(1)");
    ASSERT_TRUE(
        WritePageHtml(*first, links.list(), m_dir.file("pg_0001.htm"), m_dir.file("pg_0001.jpg"), writing));
    // pageTop is where this page starts in index.htm: the second page's anchor sits at top 110,
    // and its link's top 20 becomes 130.
    writing.pageTop = 110;
    auto second = test::newPage(200, 100);
    second->pageNumber = 2;
    test::Links below;
    below.add(10, 20, 30, 40, "actionGoTo:1");
    ASSERT_TRUE(
        WritePageHtml(*second, below.list(), m_dir.file("pg_0002.htm"), m_dir.file("pg_0002.jpg"), writing));

    const std::string index = test::readFile(m_dir.file("index.htm"));
    // Each appended page is a whole html document, so the first one ends where "</html><html>" is
    // found.
    const auto split = index.find("</html><html>");
    ASSERT_NE(split, std::string::npos);
    const std::string page1 = index.substr(0, split);
    const std::string page2 = index.substr(split);
    EXPECT_NE(page1.find("<a id=\"pg_0001\" style=\"position:absolute;top:0;left:0\"></a>\r\n"),
              std::string::npos);
    EXPECT_NE(
        page1.find("<a href=\"#pg_0002\" style=\"position:absolute;top:20;left:10;width:20px;height:20px\">"),
        std::string::npos);
    EXPECT_NE(page1.find("<a href=\"http://example.org/\" style=\"position:absolute;top:60;left:50;"),
              std::string::npos);
    EXPECT_EQ(index.find("javascript:"), std::string::npos);
    EXPECT_NE(page2.find("<a id=\"pg_0002\" style=\"position:absolute;top:110;left:0\"></a>\r\n"),
              std::string::npos);
    EXPECT_NE(page2.find("<a href=\"#pg_0001\" style=\"position:absolute;top:130;left:10;"),
              std::string::npos);
    EXPECT_EQ(index.find("<map"), std::string::npos);
}

TEST_F(PageHtmlTest, OnePageModeAppendsPagesAndKeepsClassNumbers) {
    writing.onePage = true;
    auto first = test::newPage(200, 100);
    test::addRun(*first, RunSpec{.x = 10, .y = 50, .text = u"A"});
    ASSERT_TRUE(
        WritePageHtml(*first, nullptr, m_dir.file("pg_0001.htm"), m_dir.file("pg_0001.jpg"), writing));
    writing.pageTop = 110;
    auto second = test::newPage(200, 100);
    // The 30-pixel font is new to the writing and becomes ft1, while C reuses ft0 from the first
    // page; the second page's head is expected to repeat the line of each class it uses.
    test::addRun(*second, RunSpec{.x = 10, .y = 50, .text = u"B", .fontHeight = 30});
    test::addRun(*second, RunSpec{.x = 10, .y = 80, .text = u"C"});
    ASSERT_TRUE(
        WritePageHtml(*second, nullptr, m_dir.file("pg_0002.htm"), m_dir.file("pg_0002.jpg"), writing));

    const std::string index = test::readFile(m_dir.file("index.htm"));
    const auto split = index.find("</html><html>");
    ASSERT_NE(split, std::string::npos);
    // Skipping the 7 characters of "</html>" leaves the second page starting at its own <html>.
    const std::string page2 = index.substr(split + 7);
    EXPECT_NE(page2.find(".ft0{font-style:normal;font-weight:normal;font-size:20px;"), std::string::npos);
    EXPECT_NE(page2.find(".ft1{font-style:normal;font-weight:normal;font-size:30px;"), std::string::npos);
    EXPECT_NE(page2.find("<div style=\"position:absolute;top:110;left:0\"><img"), std::string::npos);
    // The tops add pageTop to y − fontHeight + 2: B gives 110 + 50 − 30 + 2 = 132 and C gives 110
    // + 80 − 20 + 2 = 172.
    EXPECT_EQ(blocksOf(page2),
              (std::vector<Block>{{"position:absolute;top:132;left:10;width:10px", 1, "B"},
                                  {"position:absolute;top:172;left:10;width:10px", 0, "C"}}));
    // Each page appended brings the fitting of its own blocks.
    EXPECT_EQ(occurrences(index.substr(0, split), "function fitTextLines"), 1u);
    EXPECT_EQ(occurrences(page2, "function fitTextLines"), 1u);
    // With no line break at its end, the next page joins the file directly as "</html><html>".
    EXPECT_FALSE(index.ends_with("\n"));
}

// One run per character, fontWidth 7 apart.
void addWord(PageObject& page, int x, int y, const std::u16string& word, int bold = 0, int italic = 0) {
    for (const char16_t c : word) {
        test::addRun(page, RunSpec{.x = x,
                                   .y = y,
                                   .text = std::u16string(1, c),
                                   .fontWidth = 7,
                                   .bold = bold,
                                   .italic = italic});
        x += 7;
    }
}

// b starts 60 pixels after a's x, 53 after a's 7-pixel advance; the CharSpaces cases turn on this
// distance.
void aThenBSixtyOn(PageObject& page) {
    addWord(page, 10, 50, u"a");
    addWord(page, 70, 50, u"b");
}

// An unfitted block as expected, with no width in its style; in these cases the top is y −
// fontHeight + 2, so a run at y 50 in a 20-pixel font has top 32.
std::string div(int top, int left, const std::string& text, int fontClass = 0) {
    return "<div style=\"position:absolute;top:" + std::to_string(top) + ";left:" + std::to_string(left) +
           "\"><nobr><span class=\"ft" + std::to_string(fontClass) + "\">" + text +
           "</span></nobr></div>\r\n";
}

TEST_F(PageHtmlTest, RunsJoinIntoBlocksWithBlanksAtWideGaps) {
    struct Case {
        const char* what;
        int charSpaces;
        bool checkSpaces;
        void (*build)(PageObject&);
        std::string expected;
    };
    const Case cases[] = {
        {"Hello", 50, true, [](PageObject& p) { addWord(p, 10, 50, u"Hello"); }, div(32, 10, "Hello")},
        {"CharSpaces 0 joins nothing", 0, true, [](PageObject& p) { addWord(p, 10, 50, u"Hi"); },
         div(32, 10, "H") + div(32, 17, "i")},
        {"60 pixels on with CharSpaces 50: a new block, with a blank", 50, true, aThenBSixtyOn,
         div(32, 10, "a") + div(32, 70, " b")},
        {"60 pixels on with CharSpaces 60: joined, with a blank", 60, true, aThenBSixtyOn,
         div(32, 10, "a b")},
        {"no blanks when CheckSpaces is 0", 60, false, aThenBSixtyOn, div(32, 10, "ab")},
        {"a gap of 0.15 font heights is not wide, a pixel more is", 50, true,
         [](PageObject& p) {
             addWord(p, 10, 50, u"a");
             addWord(p, 20, 50, u"b"); // 3 pixels after a's advance: 3 < 0.15 * 20 fails
             addWord(p, 31, 50, u"c"); // 4 pixels
         },
         div(32, 10, "ab c")},
        {"a new line to the left starts a block", 50, true,
         [](PageObject& p) {
             addWord(p, 10, 50, u"ab");
             addWord(p, 10, 80, u"cd");
         },
         div(32, 10, "ab") + div(62, 10, "cd")},
        {"text drawn twice gives an empty block", 50, true,
         [](PageObject& p) {
             addWord(p, 10, 50, u"A");
             addWord(p, 10, 50, u"A");
         },
         div(32, 10, "A") + div(32, 10, "")},
        {"the first run gets no blank", 50, true, [](PageObject& p) { addWord(p, 100, 50, u"x"); },
         div(32, 100, "x")},
        {"markup characters", 50, true, [](PageObject& p) { addWord(p, 10, 50, u"<&>\" '"); },
         div(32, 10, "&lt;&amp;&gt;&quot; '")},
        {"a 45-degree run is left out and ends the block", 50, true,
         [](PageObject& p) {
             addWord(p, 10, 50, u"A");
             test::addRun(p, RunSpec{.x = 17, .y = 50, .text = u"B", .fontWidth = 7, .angle = 450});
             // C starts 7 pixels after the end of A's advance, more than 0.15 × 20 = 3, so its
             // block opens with a blank.
             addWord(p, 24, 50, u"C");
         },
         div(32, 10, "A") + div(32, 24, " C")},
        {"another font, colour or weight starts a block", 50, true,
         [](PageObject& p) {
             addWord(p, 10, 50, u"A");
             test::addRun(p, RunSpec{.x = 17, .y = 50, .text = u"B", .face = "Courier", .fontWidth = 7});
             test::addRun(
                 p, RunSpec{.x = 24, .y = 50, .text = u"C", .face = "Courier", .fontWidth = 7, .color = 1});
             test::addRun(p, RunSpec{.x = 31,
                                     .y = 50,
                                     .text = u"D",
                                     .face = "Courier",
                                     .fontWidth = 7,
                                     .color = 1,
                                     .bold = 1});
         },
         div(32, 10, "A") + div(32, 17, "B", 1) + div(32, 24, "C", 2) + div(32, 31, "D", 3)},
        {"a bold word inside a line is a block of its own", 50, true,
         [](PageObject& p) {
             addWord(p, 10, 50, u"ab ");
             // The bold word starts at 31, just where the blank of "ab " ends, so no blank is
             // added and only the class change starts its block.
             addWord(p, 31, 50, u"cd", 0x40000);
             addWord(p, 45, 50, u" ef");
         },
         div(32, 10, "ab ") + div(32, 31, "cd", 1) + div(32, 45, " ef")},
        {"so are italic words, and bold italic ones", 50, true,
         [](PageObject& p) {
             addWord(p, 10, 50, u"ab");
             addWord(p, 24, 50, u"cd", 0, 0x40);
             addWord(p, 38, 50, u"ef", 0x40000, 0x40);
             // Both words carry the same flags, so they share class 2 and a block.
             addWord(p, 52, 50, u"gh", 0x40000, 0x40);
         },
         div(32, 10, "ab") + div(32, 24, "cd", 1) + div(32, 38, "efgh", 2)},
        {"a rise of a font height starts a block", 50, true,
         [](PageObject& p) {
             addWord(p, 10, 50, u"A");
             // B rises 19 pixels, less than the 20-pixel font height, and stays in A's block; C
             // lies 20 pixels below B and starts one, with its top taken from its own y.
             addWord(p, 17, 69, u"B");
             addWord(p, 24, 89, u"C");
         },
         div(32, 10, "AB") + div(71, 24, "C")},
        {"beyond the code page", 50, true, [](PageObject& p) { addWord(p, 10, 50, u"\u00E9\u4E2D"); },
         div(32, 10, "\xE9&#20013;")},
    };
    // Fitting is off for every case, so blocks carry no width and no fit spans; CharSpaces and
    // CheckSpaces are written anew for each case.
    settings::write(settings::FitTextWidth, false);
    for (const Case& c : cases) {
        settings::write(settings::CharSpaces, c.charSpaces);
        settings::write(settings::CheckSpaces, c.checkSpaces);
        auto page = test::newPage(200, 100);
        c.build(*page);
        EXPECT_EQ(textOf(*page), c.expected) << c.what;
    }
}

TEST_F(PageHtmlTest, NoCharacterIsLostAndTheHeadDeclaresTheCodePage) {
    struct Case {
        std::optional<std::string> codePage;
        const char* charset;
        std::string text; // the blocks as written
    };
    // Characters the code page cannot hold are written as decimal references, e.g. U+65E5 as
    // &#26085;, while those it holds are written in its own bytes.
    const Case cases[] = {
        {std::nullopt, "WINDOWS-1252",
         div(32, 10,
             "Ma\xDFnahmen \xFC"
             "ber") +
             div(62, 10, "&#26085;&#26412;&#35486;") + div(92, 10, "&#8594;") +
             div(122, 10, "&#1581;&#1614;&#1576;&#1610;&#1576;&#1610;") + div(152, 10, "&quot;\x93")},
        {"CP932", "Shift_JIS",
         div(32, 10, "Ma&#223;nahmen &#252;ber") + div(62, 10, "\x93\xFA\x96\x7B\x8C\xEA") +
             div(92, 10, "\x81\xA8") + div(122, 10, "&#1581;&#1614;&#1576;&#1610;&#1576;&#1610;") +
             div(152, 10, "&quot;\x81\x67")},
        // The typographic quotation marks of the Chinese code page are written as plain ones.
        {"GB2312", "GB2312",
         div(32, 10,
             "Ma&#223;nahmen \xA8\xB9"
             "ber") +
             div(62, 10, "\xC8\xD5\xB1\xBE&#35486;") + div(92, 10, "\xA1\xFA") +
             div(122, 10, "&#1581;&#1614;&#1576;&#1610;&#1576;&#1610;") + div(152, 10, "&quot;&quot;")},
    };
    settings::write(settings::FitTextWidth, false);
    for (const Case& c : cases) {
        test::ScopedEnv codePage("QUILLON_CODEPAGE", c.codePage);
        auto page = test::newPage(200, 100);
        // Runs of whole words, as a PDF may map one glyph to more text.
        const std::u16string words[] = {u"Ma\u00DFnahmen \u00FCber", u"\u65E5\u672C\u8A9E", u"\u2192",
                                        u"\u062D\u064E\u0628\u064A\u0628\u064A"};
        for (int line = 0; line < 4; ++line)
            test::addRun(*page, RunSpec{.x = 10, .y = 50 + 30 * line, .text = words[line]});
        addWord(*page, 10, 170, u"\"\u201C");
        EXPECT_EQ(textOf(*page), c.text) << c.charset;
        // The declaration must directly follow <head> and come before the title.
        EXPECT_NE(test::readFile(htmlPath()).find("<head>\r\n" + charsetLine(c.charset) + "<title>"),
                  std::string::npos)
            << c.charset;
    }
}

TEST_F(PageHtmlTest, FittedLinesCarryTheirWidthAGenericFamilyAndTheFittingScript) {
    settings::write(settings::CharSpaces, 60);
    auto page = test::newPage(200, 100);
    addWord(*page, 10, 50, u"Hello"); // 10 to 38 plus an advance of 7
    addWord(*page, 10, 80, u"a");     // joined with b across a wide gap
    addWord(*page, 70, 80, u"b");
    test::addRun(*page, RunSpec{.x = 10, .y = 95, .text = u"x", .fontWidth = 0}); // covers no width
    test::addRun(*page, RunSpec{.x = 10, .y = 90, .text = u"T", .face = "Times New Roman", .fontWidth = 12});
    test::addRun(*page, RunSpec{.x = 10, .y = 99, .text = u"C", .face = "Courier New", .fontWidth = 12});
    const std::string html = write(*page);
    // Fitted blocks are as wide as from the first run's x to the last run's x plus its fontWidth:
    // Hello spans 10 to 45 for 35, and a b spans 10 to 77 for 67. A run of fontWidth 0 gets no
    // width in its style.
    const std::vector<Block> fitted = {
        {"position:absolute;top:32;left:10;width:35px", 0, "Hello"},
        {"position:absolute;top:62;left:10;width:67px", 0, "a b"},
        {"position:absolute;top:77;left:10", 0, "x"},
        {"position:absolute;top:72;left:10;width:12px", 1, "T"},
        {"position:absolute;top:81;left:10;width:12px", 2, "C"},
    };
    EXPECT_EQ(blocksOf(html), fitted);
    // With fitting, each face is written with a generic family after it; the unfitted writing
    // below expects none of them and no fitting script.
    for (const char* family : {"font-family:Arial,sans-serif;", "font-family:Times New Roman,serif;",
                               "font-family:Courier New,monospace;"})
        EXPECT_NE(html.find(family), std::string::npos) << family;
    EXPECT_EQ(occurrences(html, "function fitTextLines"), 1u);
    EXPECT_LT(html.find("function fitTextLines"), html.find("currentZoom")) << "before the zoom script";

    // The same page written again without fitting: the expected blocks are the fitted ones with
    // their width cut off.
    settings::write(settings::FitTextWidth, false);
    const std::string unfitted = write(*page);
    std::vector<Block> unfittedBlocks = fitted;
    for (Block& block : unfittedBlocks)
        block.style.resize(std::min(block.style.size(), block.style.find(";width")));
    EXPECT_EQ(blocksOf(unfitted), unfittedBlocks);
    EXPECT_EQ(unfitted.find("serif"), std::string::npos);
    EXPECT_EQ(unfitted.find("monospace"), std::string::npos);
    EXPECT_EQ(unfitted.find("fitTextLines"), std::string::npos);
}

// A fitted block as written: its place, its width and the class spans inside it.
std::string fittedDiv(int top, int left, int width, const std::string& spans) {
    return "<div style=\"position:absolute;top:" + std::to_string(top) + ";left:" + std::to_string(left) +
           ";width:" + std::to_string(width) + "px\"><nobr>" + spans + "</nobr></div>\r\n";
}

// The span of one class around its parts, raised by rise pixels where that is not 0.
std::string classSpan(int fontClass, const std::string& parts, int rise = 0) {
    const std::string open = "<span class=\"ft" + std::to_string(fontClass) + "\"";
    if (rise == 0)
        return open + ">" + parts + "</span>";
    return open + " style=\"vertical-align:" + std::to_string(rise) + "px\">" + parts + "</span>";
}

// One fitted part; letters is the width of its glyphs where a gap follows them.
std::string fit(int width, const std::string& text, std::optional<int> letters = std::nullopt) {
    std::string span = "<span class=\"fit\" style=\"width:" + std::to_string(width) + "px\"";
    if (letters)
        span += " data-letters=\"" + std::to_string(*letters) + "\"";
    return span + ">" + text + "</span>";
}

// A one-part block of class 0 on the line at y 50.
std::string onePart(int left, int width, const std::string& text) {
    // A class-0 block at top 32 whose only fit span is as wide as the block.
    return fittedDiv(32, left, width, classSpan(0, fit(width, text)));
}

// Glyphs of the line at y 50, one run each, drawn from x on, each fontWidth after the one before.
struct Glyphs {
    int x;
    std::u16string text;
    int fontWidth = 7;
    int fontHeight = 20;
    int bold = 0;
};

// Each character gets its own run on a new page 200 by 100, fontWidth after the one before, so
// entries that start at the same x overlap.
test::PagePtr lineOf(const std::vector<Glyphs>& line) {
    auto page = test::newPage(200, 100);
    for (const Glyphs& glyphs : line)
        for (std::size_t i = 0; i < glyphs.text.size(); ++i)
            test::addRun(*page, RunSpec{.x = glyphs.x + int(i) * glyphs.fontWidth,
                                        .y = 50,
                                        .text = glyphs.text.substr(i, 1),
                                        .fontWidth = glyphs.fontWidth,
                                        .fontHeight = glyphs.fontHeight,
                                        .bold = glyphs.bold});
    return page;
}

// A line as drawn and its blocks as written.
struct LineCase {
    const char* what;
    std::vector<Glyphs> line;
    std::string expected;
};

TEST_F(PageHtmlTest, FittedTextHoldsTheCharactersAReaderSearchesFor) {
    // The fit spans expected here show fitting on. An accent drawn over its letter is expected
    // merged into one character: u and ¨ both at 17 give ü, so f, ü and r form one part from 10 to
    // 31, 21 wide. The Arabic cases expect reading order from the right: ب then ح drawn left to
    // right is written &#1581; first.
    const LineCase cases[] = {
        {"TeX draws the accent before its letter",
         {{10, u"f"}, {17, u"\u00A8"}, {17, u"ur"}},
         onePart(10, 21, "f\xFCr")},
        {"other producers draw it after the letter",
         {{10, u"fu"}, {17, u"\u00A8"}, {24, u"r"}},
         onePart(10, 21, "f\xFCr")},
        {"the spacing circumflex of TeX's fonts over an o",
         {{10, u"\u02C6"}, {10, u"o"}},
         onePart(10, 7, "\xF4")},
        {"a combining circumflex over a dotless i",
         {{10, u"\u0302", 4}, {10, u"\u0131", 4}, {14, u"l"}},
         onePart(10, 11, "\xEEl")},
        {"a caron narrower than its letter, over its middle",
         {{10, u"s"}, {12, u"\u02C7", 3}, {17, u"a"}},
         onePart(10, 14,
                 "\x9A"
                 "a")},
        {"a spacing accent over a digit stays",
         {{10, u"\u00B4"}, {10, u"1"}},
         onePart(10, 7, "\xB4") + onePart(10, 7, "1")},
        {"an accent beside a letter stays", {{10, u"e"}, {20, u"\u00B4"}}, onePart(10, 17, "e\xB4")},
        {"an accent of another size stays",
         {{10, u"e"}, {10, u"\u00B4", 7, 14}},
         onePart(10, 7, "e") + fittedDiv(38, 10, 7, classSpan(1, fit(7, "\xB4")))},
        {"an Arabic vowel sign stays with its letter, which is read first",
         {{10, u"\u0628\u062D"}, {19, u"\u064E", 3}},
         onePart(10, 14, "&#1581;&#1614;&#1576;")},
        {"Arabic words drawn from the left are read from the right, as one part",
         {{10, u"\u0628\u062D"}, {40, u"\u064A\u0628"}},
         onePart(10, 44, "&#1576;&#1610; &#1581;&#1576;")},
        {"Latin after a Hebrew word keeps its place; the blank stays before it",
         {{10, u"\u05E9\u05DC"}, {40, u"ab"}},
         fittedDiv(32, 10, 44, classSpan(0, fit(30, "&#1500;&#1513; ", 14) + fit(14, "ab")))},
        {"a Latin letter that a font gives inside an Arabic word is read with the word",
         {{10, u"\u0628r\u062D"}},
         onePart(10, 21, "&#1581;r&#1576;")},
        {"Arabic digits after an Arabic word keep their order",
         {{10, u"\u0628\u062D"}, {40, u"\u0661\u0662"}},
         fittedDiv(32, 10, 44, classSpan(0, fit(30, "&#1581;&#1576; ", 14) + fit(14, "&#1633;&#1634;")))},
        {"Kangxi radicals are their ideographs",
         {{10, u"\u2F00\u2FD5\u2E9F\u2EF3", 20}},
         onePart(10, 80, "&#19968;&#40864;&#27597;&#40863;")},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(textOf(*lineOf(c.line)), c.expected) << c.what;
}

// Without fitting, ¨ stays a character of its own and U+2F00 is written as &#12032;; "ur" starts
// at 17, left of where "f¨" ends at 24, so it opens a block of its own.
TEST_F(PageHtmlTest, WithoutFittingAccentsAndRadicalsStayAsDrawnAndRightToLeftIsStillRead) {
    settings::write(settings::FitTextWidth, false);
    auto page = test::newPage(200, 100);
    addWord(*page, 10, 50, u"f\u00A8"); // TeX's ü: the accent, then its letter at the same x
    addWord(*page, 17, 50, u"ur");
    addWord(*page, 10, 80, u"\u2F00\u0628\u062D");
    EXPECT_EQ(textOf(*page),
              div(32, 10, "f\xA8") + div(32, 17, "ur") + div(62, 10, "&#12032;&#1581;&#1576;"));
}

TEST_F(PageHtmlTest, AFittedBlockCarriesTheRaisedAndLoweredLettersOfItsLine) {
    auto page = test::newPage(200, 100);
    // The TeX logo: a smaller A set high and kerned under the L, an E set low.
    const auto letter = [&page](int x, int y, const std::u16string& text, int fontHeight = 20) {
        test::addRun(*page, RunSpec{.x = x,
                                    .y = y,
                                    .text = text,
                                    .face = "Times",
                                    .fontWidth = fontHeight == 20 ? 12 : 9,
                                    .fontHeight = fontHeight});
    };
    letter(10, 50, u"L");
    letter(18, 45, u"A", 14);
    letter(26, 50, u"T");
    letter(36, 54, u"E");
    letter(46, 50, u"X");
    const std::string html = textOf(*page);
    // Each part runs to the next letter's x and the last to its own fontWidth: L is 18 − 10 = 8, A
    // 8, T 10, E 10 and X 12, 48 in all. The rise is the line's y minus the letter's: A at 45
    // rises 5, E at 54 sinks 4, and the smaller A has class 1.
    EXPECT_EQ(html, fittedDiv(32, 10, 48,
                              classSpan(0, fit(8, "L")) + classSpan(1, fit(8, "A"), 5) +
                                  classSpan(0, fit(10, "T")) + classSpan(0, fit(10, "E"), -4) +
                                  classSpan(0, fit(12, "X"))));
    const std::vector<Block> blocks = blocksOf(html);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].text, "LATEX");
}

TEST_F(PageHtmlTest, FittedBlocksArePartedWhereThePdfPlacesWords) {
    // A gap ends the part before it, which keeps the blank and records in data-letters the width
    // of its own glyphs: aa spans 10 to 24 and bb starts at 40, so the first part is 30 wide with
    // 14 of letters. An advance of 21 after one of 20 still gives a single part, 41 wide.
    const LineCase cases[] = {
        {"a word is one part", {{10, u"Hello"}}, onePart(10, 35, "Hello")},
        {"a justified line: the blank ends the first word's part, its letters fitted to their own width",
         {{10, u"aa"}, {40, u"bb"}},
         fittedDiv(32, 10, 44, classSpan(0, fit(30, "aa ", 14) + fit(14, "bb")))},
        {"ideographs and the letters after them",
         {{10, u"\u4E2D\u6587", 20}, {50, u"ab"}},
         fittedDiv(32, 10, 54, classSpan(0, fit(40, "&#20013;&#25991;") + fit(14, "ab")))},
        {"a comma set at half width between ideographs",
         {{10, u"\u4E2D", 20}, {30, u"\u3001", 10}, {40, u"\u6587", 20}},
         fittedDiv(32, 10, 50,
                   classSpan(0, fit(20, "&#20013;") + fit(10, "&#12289;") + fit(20, "&#25991;")))},
        {"a pixel's difference of advance is rounding",
         {{10, u"\u4E2D", 20}, {30, u"\u6587", 21}},
         onePart(10, 41, "&#20013;&#25991;")},
        {"a bold word of the line is a part of its own class",
         {{10, u"ab"}, {24, u"cd", 7, 20, 0x40000}},
         fittedDiv(32, 10, 28, classSpan(0, fit(14, "ab")) + classSpan(1, fit(14, "cd")))},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(textOf(*lineOf(c.line)), c.expected) << c.what;
}

TEST_F(PageHtmlTest, FittingTakesHalfAPixelOfAGapAsRounding) {
    // 0.15 of a 24-pixel font is 3.6 pixels: a 4-pixel gap is a word space only without fitting.
    struct Case {
        int gap;
        bool fitted;
        const char* text;
    };
    // Without fitting a 4-pixel gap beats 3.6 and gives a blank; with fitting 4 still joins and
    // only 5 gives a blank.
    const Case cases[] = {
        {3, false, "ab"}, {4, false, "a b"}, {5, false, "a b"},
        {3, true, "ab"},  {4, true, "ab"},   {5, true, "a b"},
    };
    for (const Case& c : cases) {
        settings::write(settings::FitTextWidth, c.fitted);
        // b starts at 17 + gap, 17 being where a's 7-pixel advance ends.
        auto page = lineOf({{10, u"a", 7, 24}, {17 + c.gap, u"b", 7, 24}});
        const std::vector<Block> blocks = blocksOf(write(*page));
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].text, c.text) << "gap " << c.gap << (c.fitted ? " fitted" : "");
    }
}

TEST_F(PageHtmlTest, OutsideTextCannotBecomeMarkup) {
    auto page = test::newPage(200, 100);
    // A glyph may map to any text; a face name is the PDF's font name.
    test::addRun(*page, RunSpec{.x = 10, .y = 50, .text = u"a<script>alert(1)</script>\"\\"});
    test::addRun(*page, RunSpec{.x = 10, .y = 80, .text = u"x", .face = "</style><script>alert(2)</script>"});
    test::addRun(*page, RunSpec{.x = 10, .y = 90, .text = u"y", .face = "A}body{x:1;\"'\\"});
    test::Links links;
    links.add(0, 0, 5, 5, "actionURI:http://x/\"><script>alert(3)</script>\\");
    links.add(0, 0, 5, 5, "actionURI:javascript:alert(4)");
    links.add(0, 0, 5, 5, "actionURI: JaVa\tScRiPt:alert(5)");
    links.add(0, 0, 5, 5, "javascript:alert(6)"); // another document's named destination: the file name alone
    links.add(0, 0, 5, 5, "actionURI:VBScript:msgbox(7)");
    links.add(0, 0, 5, 5, "actionURI:data:text/html,<script>alert(8)</script>");
    const std::string html = write(*page, links.list());

    // Text is expected escaped as HTML, and face names as CSS hex escapes each followed by a
    // blank, e.g. '<' as \3c and '}' as \7d.
    for (const char* injected : {"<script>alert", "</style><", "javascript:", "JaVa", "VBScript:", "data:"})
        EXPECT_EQ(html.find(injected), std::string::npos) << injected;
    EXPECT_EQ(occurrences(html, "<script"), 5u) << "only the page's own scripts";
    EXPECT_NE(html.find("a&lt;script&gt;alert(1)&lt;/script&gt;&quot;\\"), std::string::npos);
    EXPECT_NE(html.find("font-family:\\3c \\2f style\\3e \\3c script\\3e alert\\28 2\\29 \\3c \\2f "
                        "script\\3e ,sans-serif;"),
              std::string::npos);
    EXPECT_NE(html.find("font-family:A\\7d body\\7b x\\3a 1\\3b \\22 \\27 \\5c ,sans-serif;"),
              std::string::npos);
    // The area kept escapes the quote and the angle brackets as HTML and leaves the backslash as
    // it is.
    EXPECT_NE(html.find("<area href=\"http://x/&quot;&gt;&lt;script&gt;alert(3)&lt;/script&gt;\\\""),
              std::string::npos);
    EXPECT_EQ(html.find("coords=\"0,0,5,5\">\r\n<area"), std::string::npos)
        << "one area is left, five are dropped";
}

TEST_F(PageHtmlTest, TitleAndPictureNameAreEscaped) {
    auto page = test::newPage(200, 100);
    const std::string html = m_dir.file("a\"<b>&.htm");
    ASSERT_TRUE(WritePageHtml(*page, nullptr, html, m_dir.file("a\"<b>&.jpg"), writing));
    ;
    const std::string text = test::readFile(html);
    // The title may keep the quote, as in element text it is harmless, while the src attribute
    // must escape it as &quot;.
    EXPECT_NE(text.find("<title>a\"&lt;b&gt;&amp;</title>"), std::string::npos);
    EXPECT_NE(text.find("src=\"a&quot;&lt;b&gt;&amp;.jpg\""), std::string::npos);
}

TEST_F(PageHtmlTest, AFileThatCannotBeOpenedIsReported) {
    auto page = test::newPage(200, 100);
    test::addRun(*page, RunSpec{.x = 10, .y = 50, .text = u"A"});
    test::addLine(*page, 0, 0, 1, 1, 1, 0);
    EXPECT_FALSE(WritePageHtml(*page, nullptr, m_dir.file("missing/pg_0001.htm"),
                               m_dir.file("missing/pg_0001.jpg"), writing));
    // Although the file cannot be opened, the line is still expected off the page (two elements
    // went in, one stays), and A's font class is expected recorded in writing.
    EXPECT_EQ(page->elementCount, 1);
    EXPECT_EQ(writing.fontClasses.size(), 1u);
}

} // namespace
} // namespace quillon
