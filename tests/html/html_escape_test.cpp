/*
 * Checks the three escaping functions against one table of inputs: one for page text, one for
 * attribute values and one for script string literals. It then checks that script strings come out
 * as printable ASCII for any UTF-8 input. It also checks that the page helpers write characters
 * the default code page lacks as decimal references, and which URIs count as script.
 */
#include "html/html_escape.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillon {
namespace {

TEST(HtmlEscapeTest, EachPlaceHasItsOwnEscapes) {
    struct Case {
        std::string input;
        std::string text;
        std::string attribute;
        std::string script;
    };
    const Case cases[] = {
        {"plain text 100% & more", "plain text 100% &amp; more", "plain text 100% &amp; more",
         "plain text 100% & more"},
        {"say \"hi\"", "say \"hi\"", "say &quot;hi&quot;", "say \\\"hi\\\""},
        {"it's", "it's", "it's", "it's"},
        {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;", "&lt;b&gt;bold&lt;/b&gt;", "\\x3Cb\\x3Ebold\\x3C/b\\x3E"},
        {"</script><!--", "&lt;/script&gt;&lt;!--", "&lt;/script&gt;&lt;!--", "\\x3C/script\\x3E\\x3C!--"},
        {"C:\\dir\\", "C:\\dir\\", "C:\\dir\\", "C:\\\\dir\\\\"},
        {"&amp;", "&amp;amp;", "&amp;amp;", "&amp;"},
        {"a\r\nb\tc", "a\r\nb\tc", "a\r\nb\tc", "a\\r\\nb\\x09c"},
        {std::string("nul\0del\x7F", 8), std::string("nul\0del\x7F", 8), std::string("nul\0del\x7F", 8),
         "nul\\x00del\\x7F"},
        {"\xC3\x84\xC3\x96 \xC3\x9F", "\xC3\x84\xC3\x96 \xC3\x9F", "\xC3\x84\xC3\x96 \xC3\x9F",
         "\\u00C4\\u00D6 \\u00DF"},
        {"\xC4\xD6 \xDF", "\xC4\xD6 \xDF", "\xC4\xD6 \xDF", "\\uFFFD\\uFFFD \\uFFFD"},
        {"", "", "", ""},
    };
    // Streaming the input after each expectation names the failing row in the test output.
    for (const auto& c : cases) {
        EXPECT_EQ(escapeHtmlText(c.input), c.text) << c.input;
        EXPECT_EQ(escapeHtmlAttribute(c.input), c.attribute) << c.input;
        EXPECT_EQ(escapeScriptString(c.input), c.script) << c.input;
    }
}

TEST(HtmlEscapeTest, ScriptStringsAreAsciiWhateverTheText) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string script;
    };
    const Case cases[] = {
        {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC", "\\u65E5\\u672C"},
        {"beyond 16 bits as a surrogate pair", "a\xF0\x9F\x98\x80z", "a\\uD83D\\uDE00z"},
        {"the last character of 16 bits", "\xEF\xBF\xBF", "\\uFFFF"},
        {"a character whose Shift_JIS form ends in 0x5C, before a quote", "\xE8\xA1\xA8\"", "\\u8868\\\""},
        {"escapes next to characters beyond ASCII", "\xC3\xBC\\<\xE2\x86\x92>\t\"",
         "\\u00FC\\\\\\x3C\\u2192\\x3E\\x09\\\""},
        {"a cut sequence", "\xE6\x97", "\\uFFFD\\uFFFD"},
    };
    for (const auto& c : cases) {
        const std::string script = escapeScriptString(c.utf8);
        EXPECT_EQ(script, c.script) << c.what;
        // The range 0x20 to 0x7E rejects control bytes, DEL and every byte above ASCII, whether
        // plain char is signed or not.
        EXPECT_TRUE(std::all_of(script.begin(), script.end(), [](char b) { return b > 0x1F && b < 0x7F; }))
            << c.what;
    }
}

// With no code page set, the page is declared WINDOWS-1252, as the meta line shows. Characters
// that page holds are written as single bytes and the others as decimal references. asciiAttribute
// turns every non-ASCII character into a reference. Quotes become &quot; only in attributes.
TEST(HtmlEscapeTest, PageTextKeepsWhatTheCodePageLacksAsReferences) {
    // Passing nullopt unsets the variable while codePage lives, so a code page set in the
    // environment cannot change the expected bytes.
    test::ScopedEnv codePage("QUILLON_CODEPAGE", std::nullopt);
    const std::string text = "\"Gr\xC3\xBC\xC3\x9F"
                             "e\" & \xE6\x97\xA5 <\xE2\x86\x92>";
    EXPECT_EQ(pageText(text), "\"Gr\xFC\xDF"
                              "e\" &amp; &#26085; &lt;&#8594;&gt;");
    EXPECT_EQ(pageAttribute(text), "&quot;Gr\xFC\xDF"
                                   "e&quot; &amp; &#26085; &lt;&#8594;&gt;");
    EXPECT_EQ(asciiAttribute(text), "&quot;Gr&#252;&#223;e&quot; &amp; &#26085; &lt;&#8594;&gt;")
        << "for pages declared UTF-8: ASCII only";
    EXPECT_EQ(charsetMeta(),
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=WINDOWS-1252\">\n");
}

// A scheme counts as script in any letter case and after leading blanks or control bytes. Tabs and
// line breaks inside it are skipped. A space inside the name, a fragment, a path prefix, or a name
// without a colon makes it no scheme.
TEST(HtmlEscapeTest, ScriptSchemesAreRecognisedAsBrowsersReadThem) {
    struct Case {
        const char* uri;
        bool script;
    };
    const Case cases[] = {
        {"javascript:alert(1)", true},
        {"JavaScript:alert(1)", true},
        {"  \t\x01javascript:alert(1)", true},
        {"java\tscript:alert(1)", true},
        {"java\r\nscript:alert(1)", true},
        {"vbscript:msgbox", true},
        {"data:text/html,<script>alert(1)</script>", true},
        {"DATA:text/html;base64,PHNjcmlwdD4=", true},
        {"https://example.org/javascript:x", false},
        {"http://example.org/", false},
        {"mailto:someone@example.org", false},
        {"pg_0002.htm", false},
        {"#javascript:", false},
        {"./javascript:alert(1)", false},
        {"javascript", false},
        {"java script:alert(1)", false}, // a blank inside is no scheme: a relative reference
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isScriptUri(c.uri), c.script) << c.uri;
}

} // namespace
} // namespace quillon
