// Fonts: sizes by cell height and the faces that serve characters the chosen face lacks.
#include "surface/font.h"

#include "support/test_env.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <thread>

namespace quillon {
namespace {

// Starts from the stock system font and overrides height, width, weight and character set; strncpy
// copies at most LF_FACESIZE - 1 characters of the face name.
LogFont describe(const char* face, int height, std::uint8_t charSet = ANSI_CHARSET) {
    LogFont logFont = GetStockSystemFont();
    logFont.height = height;
    logFont.width = 0;
    logFont.weight = FW_DONTCARE;
    logFont.charSet = charSet;
    std::strncpy(logFont.faceName, face, LF_FACESIZE - 1);
    return logFont;
}

// Each lock of the FreeType face behind a Cairo scaled font must be paired with an unlock; an
// empty string stands for a missing face or family name.
std::string familyOf(cairo_scaled_font_t* font) {
    FT_Face face = cairo_ft_scaled_font_lock_face(font);
    std::string family = face && face->family_name ? face->family_name : "";
    cairo_ft_scaled_font_unlock_face(font);
    return family;
}

TEST(SharedFont, SameDescriptionSameFontUntilReleased) {
    const SharedFont first = CreateSharedFont(describe("Liberation Sans", 20));
    ASSERT_TRUE(first);
    // An identical description gives back the very same shared font, compared by pointer.
    EXPECT_EQ(CreateSharedFont(describe("Liberation Sans", 20)), first);
    LogFont turned = describe("Liberation Sans", 20);
    turned.escapement = 900;
    const SharedFont other = CreateSharedFont(turned);
    ASSERT_TRUE(other);
    EXPECT_NE(other, first) << "any field of the description makes another font";
    EXPECT_EQ(other->logFont().escapement, 900);
    // Many other fonts in between push the first one out; it is made again, alike.
    for (int height = 30; height < 80; ++height)
        ASSERT_TRUE(CreateSharedFont(describe("Liberation Sans", height)));
    // After fifty other heights have been made, the font for height 20 is a new object with the
    // same em size.
    const SharedFont again = CreateSharedFont(describe("Liberation Sans", 20));
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->emSize(), first->emSize());
    // Releasing the matches also drops the shared fonts, so the next request builds a new one even
    // though nothing was pushed out.
    ReleaseFontMatches();
    EXPECT_NE(CreateSharedFont(describe("Liberation Sans", 20)), again);
}

TEST(FontConfigurationAhead, FontsMadeWhileItReadsAreTheFontsMadeWithout) {
    std::string family;
    if (const FontPtr before = CreateFontIndirect(describe("Liberation Serif", 20)))
        family = familyOf(before->scaledFont());
    ASSERT_FALSE(family.empty());
    // As a run ends (no font left): the configuration is read anew by the next one.
    ReleaseFontMatches();
    FcFini();
    {
        // While this object lives, this thread and another create the same font at once; both must
        // get the family found before FcFini.
        const FontConfigurationAhead ahead;
        std::string otherFamily;
        std::thread other([&] {
            if (const FontPtr font = CreateFontIndirect(describe("Liberation Serif", 20)))
                otherFamily = familyOf(font->scaledFont());
        });
        const FontPtr here = CreateFontIndirect(describe("Liberation Serif", 20));
        other.join();
        ASSERT_TRUE(here);
        EXPECT_EQ(familyOf(here->scaledFont()), family);
        EXPECT_EQ(otherFamily, family);
    }
    ReleaseFontMatches();
}

// The pattern fontconfig matches a request to, as it writes patterns down.
std::string matchText(const char* family) {
    // The request is substituted by the configuration and by the defaults before FcFontMatch, as
    // fontconfig matching needs; the written text is copied into a std::string before every
    // fontconfig object is freed.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* text = FcNameUnparse(match);
    const std::string written = reinterpret_cast<const char*>(text);
    FcStrFree(text);
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return written;
}

// Puts pattern in place of what the kept matches file holds for the request line (a key between
// newlines), so that a face served from the file shows where it came from. False when the file
// holds no such request.
bool replaceKeptMatch(const std::string& file, const std::string& request, const std::string& pattern) {
    std::string text = test::readFile(file);
    const std::size_t match = text.find(request);
    if (match == std::string::npos)
        return false;
    const std::size_t matchStart = match + request.size();
    // The request ends with its own newline, so matchStart is the start of the following line;
    // that whole line, up to its newline, becomes pattern.
    text.replace(matchStart, text.find('\n', matchStart) - matchStart, pattern);
    test::writeFile(file, text);
    return true;
}

TEST(KeptFontMatches, ServeTheNextRunsUntilTheLanguageChanges) {
    test::TempDir cache;
    const test::ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path());
    ReleaseFontMatches();
    // With character set 134 the request line carries the language tag zh-cn, which is part of the
    // key searched for in the kept file.
    const LogFont sans = describe("Liberation Sans", 20, 134); // GB 2312: Chinese
    const FontPtr matched = CreateFontIndirect(sans);
    ASSERT_TRUE(matched);
    EXPECT_EQ(familyOf(matched->scaledFont()), "Liberation Sans");
    // Writes the matches made so far to quillon/font-matches under XDG_CACHE_HOME.
    KeepFontMatches();
    const std::string kept = cache.path() + "/quillon/font-matches";
    const std::string request = "\nLiberation Sans\t80\t0\tzh-cn\n";
    ASSERT_TRUE(replaceKeptMatch(kept, request, matchText("Liberation Serif"))) << test::readFile(kept);

    ReleaseFontMatches();
    const FontPtr asKept = CreateFontIndirect(sans);
    ASSERT_TRUE(asKept);
    // After the release the match comes from the kept file, so the serif face replaced into it is
    // served although sans was asked for.
    EXPECT_EQ(familyOf(asKept->scaledFont()), "Liberation Serif");
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(kept.c_str(), &before), 0);
    KeepFontMatches();
    ASSERT_EQ(::stat(kept.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "nothing new to keep: the file is not replaced";
    // Only the match for the chosen face was replaced, so a Han character still gets its face for
    // the zh-cn request.
    EXPECT_EQ(familyOf(asKept->GlyphFont(U'\u4E00', false)), "Noto Sans CJK SC")
        << "other scripts are served as the request asks";
    ASSERT_TRUE(CreateFontIndirect(describe("Liberation Mono", 20)));
    KeepFontMatches();
    const std::string both = test::readFile(kept);
    // The Liberation Mono request uses the ANSI character set, so its language field is empty.
    EXPECT_NE(both.find("\nLiberation Mono\t80\t0\t\n"), std::string::npos) << "a new match is added";
    EXPECT_NE(both.find(request + matchText("Liberation Serif") + '\n'), std::string::npos)
        << "the earlier ones stay";

    // A changed LANG makes the kept matches unusable, so the request is matched anew and gives the
    // real face.
    const test::ScopedEnv language("LANG", "de_DE.UTF-8");
    ReleaseFontMatches();
    const FontPtr anew = CreateFontIndirect(sans);
    ASSERT_TRUE(anew);
    EXPECT_EQ(familyOf(anew->scaledFont()), "Liberation Sans") << "matched anew";
    ReleaseFontMatches();
}

// A face found for a character the matched face lacks is kept too: finding it reads the whole
// font configuration.
TEST(KeptFontMatches, FacesForOtherScriptsServeTheNextRuns) {
    test::TempDir cache;
    const test::ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path());
    ReleaseFontMatches();
    const LogFont sans = describe("Liberation Sans", 20, 134);
    const FontPtr matched = CreateFontIndirect(sans);
    ASSERT_TRUE(matched);
    // Finding a face for U+4E00 is kept under the request key extended with the code point in
    // decimal, 0x4E00 = 19968.
    ASSERT_EQ(familyOf(matched->GlyphFont(U'\u4E00', false)), "Noto Sans CJK SC");
    EXPECT_EQ(familyOf(matched->GlyphFont(U'A', false)), "Liberation Sans");
    KeepFontMatches();
    const std::string kept = cache.path() + "/quillon/font-matches";
    ASSERT_TRUE(
        replaceKeptMatch(kept, "\nLiberation Sans\t80\t0\tzh-cn\t19968\n", matchText("Liberation Serif")))
        << test::readFile(kept);

    ReleaseFontMatches();
    const FontPtr asKept = CreateFontIndirect(sans);
    ASSERT_TRUE(asKept);
    // Only the kept entry for the character was replaced, so the chosen face stays as matched.
    EXPECT_EQ(familyOf(asKept->scaledFont()), "Liberation Sans");
    EXPECT_EQ(familyOf(asKept->GlyphFont(U'\u4E00', false)), "Liberation Serif") << "the kept face";
    // U+3042 has no kept entry, so its face is found through fontconfig again.
    EXPECT_EQ(familyOf(asKept->GlyphFont(U'\u3042', false)), "Noto Sans CJK SC")
        << "another character, found anew";
    LogFont bold = sans;
    bold.weight = FW_BOLD;
    const FontPtr other = CreateFontIndirect(bold);
    ASSERT_TRUE(other);
    // The bold weight changes the request key, so the kept entry for U+4E00 does not apply.
    EXPECT_EQ(familyOf(other->GlyphFont(U'\u4E00', false)), "Noto Sans CJK SC")
        << "another request, found anew";
    ReleaseFontMatches();
}

// A height of 40 gives ascent plus descent of 40, while -40 gives an em size of 40; the cell
// font's em is smaller because the cell also holds space outside the em.
TEST(Font, PositiveHeightIsTheCellNegativeTheEm) {
    const FontPtr cell = CreateFontIndirect(describe("Liberation Sans", 40));
    const FontPtr em = CreateFontIndirect(describe("Liberation Sans", -40));
    ASSERT_TRUE(cell && em);
    EXPECT_NEAR(cell->ascent() + cell->descent(), 40, 0.01);
    EXPECT_NEAR(em->emSize(), 40, 0.01);
    EXPECT_LT(cell->emSize(), 40);
}

// Each of these sizes makes CreateFontIndirect return an empty pointer instead of a font.
TEST(Font, HostileSizesAreRefused) {
    EXPECT_FALSE(CreateFontIndirect(describe("Liberation Sans", 2000000000)));
    EXPECT_FALSE(CreateFontIndirect(describe("Liberation Sans", INT32_MIN)));
    LogFont wide = describe("Liberation Sans", 20);
    wide.width = 1000000;
    EXPECT_FALSE(CreateFontIndirect(wide));
}

// Each character set picks the CJK face of its language for Han characters, while a Latin letter
// stays with the chosen face.
TEST(Font, HanCharactersTakeTheFaceOfTheCharacterSetsLanguage) {
    struct Case {
        std::uint8_t charSet;
        const char* family;
    } cases[] = {{128, "Noto Sans CJK JP"},
                 {134, "Noto Sans CJK SC"},
                 {136, "Noto Sans CJK TC"},
                 {129, "Noto Sans CJK KR"}};
    for (const Case& c : cases) {
        const FontPtr font = CreateFontIndirect(describe("Liberation Sans", 24, c.charSet));
        ASSERT_TRUE(font);
        EXPECT_EQ(familyOf(font->GlyphFont(U'A', false)), "Liberation Sans");
        EXPECT_EQ(familyOf(font->GlyphFont(U'\u4E00', false)), c.family) << int(c.charSet);
    }
}

} // namespace
} // namespace quillon
