/*
 * Checks the conversions between UTF-16 or UTF-8 text and the code page named by the
 * QUILLON_CODEPAGE environment variable, and the conversion from that code page back to UTF-8.
 * Each test sets the variable through test::ScopedEnv, and the results change between calls as the
 * setting changes. A character the code page lacks becomes a question mark or, with
 * Unmappable::Reference, a decimal reference of the form &#N; that codePageToUtf8 turns back into
 * the character. The tests also fix which reference forms are read and which charset name is
 * reported.
 */
#include "platform/code_page.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace quillon {
namespace {

TEST(CodePage, DefaultsToWestern) {
    // With std::nullopt the variable is left unset, so the default code page must apply.
    test::ScopedEnv env("QUILLON_CODEPAGE", std::nullopt);
    EXPECT_EQ(codePageName(), "WINDOWS-1252");
    // The expected literal is split after \xdf because a hex escape takes every hex digit that
    // follows it, so \xdfe would be read as one escape.
    EXPECT_EQ(wideToCodePage(u"Gr\u00fc\u00dfe \u20ac <a>"), "Gr\xfc\xdf"
                                                             "e \x80 <a>");
    EXPECT_EQ(utf8ToCodePage("Seite \xc3\xa4 \xe4\xb8\xad"), "Seite \xe4 ?")
        << "a CJK character does not fit";
    // A stray 0xFF and a lead byte cut off at the end each give one question mark, and the text
    // before them is kept.
    EXPECT_EQ(utf8ToCodePage("bad \xff\xc3"), "bad ??");
    EXPECT_EQ(wideToCodePage(u"\U0001F600x"), "?x") << "a surrogate pair is one character";
}

TEST(CodePage, FollowsTheEnvironment) {
    test::ScopedEnv env("QUILLON_CODEPAGE", "UTF-8");
    EXPECT_EQ(wideToCodePage(u"\u4e2d\u00e4"), "\xe4\xb8\xad\xc3\xa4");
    // This scope opens while the UTF-8 one is still alive, and the later setting is the one that
    // counts.
    test::ScopedEnv gb("QUILLON_CODEPAGE", "GB2312");
    EXPECT_EQ(wideToCodePage(u"\u4e2d"), "\xd6\xd0");
    test::ScopedEnv unknown("QUILLON_CODEPAGE", "NO-SUCH-CODEPAGE");
    EXPECT_EQ(wideToCodePage(u"\u00e4"), "\xe4") << "an unknown name falls back to the western code page";
}

// The western code page in force by default goes by a table of its own; "CP1252" is iconv's name
// for the same code page. Every character and every byte must convert as iconv converts them.
TEST(CodePage, TheWesternTableConvertsAsIconvDoes) {
    // Builds UTF-16 for code points 1 to 0x10FFFF. The range 0xD800 to 0xDFFF is skipped because
    // it holds no characters, and zero is left out as well.
    std::u16string everyCharacter;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        if (c < 0x10000) {
            everyCharacter += char16_t(c);
        } else {
            // For U+1F600: 0x1F600 - 0x10000 = 0xF600, and 0xF600 >> 10 = 0x3D gives 0xD83D. Then
            // 0xF600 & 0x3FF = 0x200 gives 0xDC00 + 0x200 = 0xDE00.
            everyCharacter += char16_t(0xD800 + ((c - 0x10000) >> 10));
            everyCharacter += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    std::string everyByte;
    // Each byte from 1 to 255 is written as byte, byte, 'x', byte, so it is converted next to
    // itself, before an ASCII letter and before the next group's first byte.
    for (int byte = 1; byte < 256; ++byte)
        everyByte += {char(byte), char(byte), 'x', char(byte)};
    std::string everyUtf8;
    // Only the first 0x3000 units go through UTF-8, which covers code points 1 to 0x3000.
    // appendUtf8 gets single units here, and this range holds no surrogates.
    for (std::size_t i = 0; i < everyCharacter.size() && i < 0x3000; ++i)
        appendUtf8(everyCharacter[i], everyUtf8);

    std::string byTable[4], byIconv[4];
    // The same four conversions run twice: once with the variable unset, which uses the built-in
    // table, and once with "CP1252", which goes through iconv. The array decays to a pointer in
    // the pair, so results[i] writes into byTable or byIconv.
    for (const auto& [name, results] : {std::pair{std::optional<std::string>(), byTable},
                                        std::pair{std::optional<std::string>("CP1252"), byIconv}}) {
        test::ScopedEnv env("QUILLON_CODEPAGE", name);
        results[0] = wideToCodePage(everyCharacter, Unmappable::Reference);
        results[1] = wideToCodePage(everyCharacter, Unmappable::QuestionMark);
        results[2] = codePageToUtf8(everyByte);
        results[3] = utf8ToCodePage(everyUtf8, Unmappable::Reference);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(byTable[i] == byIconv[i]) << "conversion " << i;
    // Of the four, only the byte conversion also gets its lengths compared, so a mismatch there
    // reports two readable numbers.
    EXPECT_EQ(byTable[2].size(), byIconv[2].size());
}

// Converts UTF-16 to UTF-8 for the cases below by joining each high surrogate with the unit after
// it. It assumes a low surrogate always follows, as it does in every case here.
std::string utf8Of(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        appendUtf8(c, out);
    }
    return out;
}

TEST(CodePage, ReferencesKeepWhatTheCodePageLacks) {
    test::ScopedEnv env("QUILLON_CODEPAGE", std::nullopt);
    struct Case {
        const char* what;
        std::u16string text;
        std::string expected;
    };
    const Case cases[] = {
        {"western letters and the euro stay bytes", u"\u00fc\u00df\u20ac", "\xfc\xdf\x80"},
        {"CJK", u"\u65e5\u672c\u8a9e", "&#26085;&#26412;&#35486;"},
        {"Arabic with a combining mark", u"\u062d\u064e\u0628", "&#1581;&#1614;&#1576;"},
        {"minus sign and arrow", u"a\u2212b\u2192c", "a&#8722;b&#8594;c"},
        {"beyond 16 bits, one reference for the pair", u"\U0001F600x", "&#128512;x"},
        {"ASCII as it stands, ampersands too", u"&#38; <", "&#38; <"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wideToCodePage(c.text, Unmappable::Reference), c.expected) << c.what;
        EXPECT_EQ(utf8ToCodePage(utf8Of(c.text), Unmappable::Reference), c.expected)
            << c.what << " from UTF-8";
    }
    // 65533 is U+FFFD, so a byte that is not valid UTF-8 is written as a reference to that
    // character.
    EXPECT_EQ(utf8ToCodePage("bad \xff", Unmappable::Reference), "bad &#65533;")
        << "malformed UTF-8 is the replacement character";
}

TEST(CodePage, CodePageTextReadsBackWithItsReferences) {
    struct Case {
        const char* codePage;
        std::string utf8;
        std::string written;
    };
    const Case cases[] = {
        {"WINDOWS-1252",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac \xe6\x97\xa5\xce\xb1 \xf0\x9f\x98\x80",
         "Gr\xfc\xdf"
         "e \x80 &#26085;&#945; &#128512;"},
        // Both end in 0x5C, the backslash when read alone.
        {"SHIFT_JIS", "\xe8\xa1\xa8\xe3\x82\xbd\\a \xea\xb0\x80", "\x95\x5c\x83\x5c\\a &#44032;"},
        {"GB2312", "\xe4\xb8\xad\xc3\xa9 \xe2\x82\xac", "\xd6\xd0\xa8\xa6 &#8364;"},
        {"UTF-8", "\xe4\xb8\xad\xc3\xa4", "\xe4\xb8\xad\xc3\xa4"},
    };
    for (const Case& c : cases) {
        test::ScopedEnv env("QUILLON_CODEPAGE", c.codePage);
        // The text is written with references and then read back, so codePageToUtf8 has to decode
        // both the code page bytes and the references the writer made.
        EXPECT_EQ(utf8ToCodePage(c.utf8, Unmappable::Reference), c.written) << c.codePage;
        EXPECT_EQ(codePageToUtf8(c.written), c.utf8) << c.codePage;
    }
}

TEST(CodePage, OnlyWellFormedReferencesAreRead) {
    test::ScopedEnv env("QUILLON_CODEPAGE", std::nullopt);
    struct Case {
        std::string text;
        std::string utf8;
    };
    // 1114111 is 0x10FFFF, the largest value accepted, and 1114112 is one past it. 55296 is
    // 0xD800. Text that is not a complete decimal reference stays as it is, with no partial
    // decoding.
    const Case cases[] = {
        {"&#65;&#1114111;", "A\xf4\x8f\xbf\xbf"},
        {"&#;", "&#;"},
        {"&#65", "&#65"},
        {"&#x41;", "&#x41;"},
        {"&#0;", "&#0;"},
        {"&#55296;", "&#55296;"}, // a lone surrogate is no character
        {"&#1114112;", "&#1114112;"},
        {"&#4294967361;", "&#4294967361;"}, // would wrap round to 'A'
        {"&amp;", "&amp;"},
        {"\x81x", "\xef\xbf\xbdx"}, // a byte the code page does not define
    };
    for (const Case& c : cases)
        EXPECT_EQ(codePageToUtf8(c.text), c.utf8) << c.text;
    test::ScopedEnv sjis("QUILLON_CODEPAGE", "SHIFT_JIS");
    EXPECT_EQ(codePageToUtf8("\x95"), "\xef\xbf\xbd") << "a lead byte at the end";
}

TEST(CodePage, CharsetIsTheNameBrowsersKnow) {
    struct Case {
        std::optional<std::string> codePage;
        const char* charset;
    };
    // Code page names from Windows and iconv map to the names browsers use, and a //TRANSLIT
    // suffix is dropped.
    const Case cases[] = {
        {std::nullopt, "windows-1252"},
        {"UTF-8", "utf-8"},
        {"CP932", "Shift_JIS"},
        {"cp936", "GBK"},
        {"CP950", "Big5"},
        {"SHIFT_JIS", "Shift_JIS"},
        {"ISO-8859-7//TRANSLIT", "ISO-8859-7"},
        {"NO-SUCH-CODEPAGE", "windows-1252"}, // what is then actually written
    };
    for (const Case& c : cases) {
        test::ScopedEnv env("QUILLON_CODEPAGE", c.codePage);
        // Browsers take character-set names in any case.
        EXPECT_STRCASEEQ(codePageCharset().c_str(), c.charset) << c.codePage.value_or("(unset)");
    }
}

} // namespace
} // namespace quillon
