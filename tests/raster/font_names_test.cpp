// Font names as text drawing passes them on: the base-font aliases and the name cleaning.
#include "raster/font_names.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

struct NameCase {
    const char* pdfName;
    bool simpleFont; // simple fonts carry the standard name of an alias, CID fonts their own
    const char* name;
    bool bold;
    bool italic;
};

class NameCleaning : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameCleaning, GivesNameAndStyle) {
    const NameCase& c = GetParam();
    const char* seen = c.pdfName;
    if (c.simpleFont) {
        if (const char* standard = standardFontName(c.pdfName))
            seen = standard;
    }
    CleanFontName cleaned;
    cleanFontName(seen, cleaned);
    EXPECT_STREQ(cleaned.name, c.name);
    EXPECT_EQ(cleaned.bold, c.bold);
    EXPECT_EQ(cleaned.italic, c.italic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameCleaning,
    ::testing::Values(NameCase{"ABCDEF+Arial,BoldItalic", true, "Arial", true, true},
                      // The alias becomes Times-BoldItalic; with a subset prefix it is no alias.
                      NameCase{"TimesNewRomanPS-BoldItalicMT", true, "Times", true, true},
                      NameCase{"ABCDEF+TimesNewRomanPS-BoldItalicMT", true, "TimesNewRomanPS", true, true},
                      NameCase{"Arial,Bold", true, "Helvetica", true, false},
                      NameCase{"Arial,Bold", false, "Arial", true, false},
                      // No rule for Oblique: italic can only come from the font's flags.
                      NameCase{"Helvetica-Oblique", true, "Helvetica-Oblique", false, false},
                      NameCase{"Courier,Italic", true, "Courier-Oblique", false, false},
                      NameCase{"Courier,Italic", false, "Courier", false, true},
                      NameCase{"Arial-Black", true, "Arial", true, false},
                      NameCase{"ArialBlack", true, "ArialBlack", false, false},
                      NameCase{"BoldFace", true, "", true, false},
                      NameCase{"Foo-ItalicBold", true, "Foo", false, true}, // italic is cut first
                      NameCase{"STSong-Light-Acro", false, "SimSun", false, false},
                      NameCase{"STHeiti", false, "SimHei", false, false},
                      NameCase{"ABCDEF+STHeiti-Regular", false, "SimHei", false, false},
                      NameCase{"Palatino", true, "Palatino", false, false}));

TEST(FontNames, AliasesMatchExactly) {
    EXPECT_STREQ(standardFontName("ArialMT"), "Helvetica");
    EXPECT_STREQ(standardFontName("CourierNewPS-BoldItalicMT"), "Courier-BoldOblique");
    EXPECT_STREQ(standardFontName("TimesNewRoman,Italic"), "Times-Italic");
    EXPECT_STREQ(standardFontName("Helvetica-Italic"), "Helvetica-Oblique");
    EXPECT_EQ(standardFontName("arial"), nullptr);
    EXPECT_EQ(standardFontName("ABCDEF+Arial"), nullptr);
    EXPECT_EQ(standardFontName("Arial "), nullptr);
    EXPECT_EQ(standardFontName("Helvetica"), nullptr);
}

TEST(FontNames, LongNamesAreCutTo199Characters) {
    const std::string longName = std::string(150, 'x') + "+" + std::string(300, 'y');
    CleanFontName cleaned;
    cleanFontName(longName.c_str(), cleaned);
    // The cut comes first, the subset prefix goes after it.
    EXPECT_EQ(std::string(cleaned.name), std::string(199 - 151, 'y'));
}

} // namespace
} // namespace quillon
