#include "html/html_escape.h"

#include <gtest/gtest.h>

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
        {"\xC4\xD6\xDC \xE4\xF6\xFC \xDF", "\xC4\xD6\xDC \xE4\xF6\xFC \xDF", "\xC4\xD6\xDC \xE4\xF6\xFC \xDF",
         "\xC4\xD6\xDC \xE4\xF6\xFC \xDF"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeHtmlText(c.input), c.text) << c.input;
        EXPECT_EQ(escapeHtmlAttribute(c.input), c.attribute) << c.input;
        EXPECT_EQ(escapeScriptString(c.input), c.script) << c.input;
    }
}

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
