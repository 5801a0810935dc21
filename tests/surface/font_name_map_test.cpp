// The font-name map: config.ini pairs (exact case), installed families (any case) for the name
// cut at its first comma or hyphen, a look-alike face for serif and typewriter names (Latin Modern
// for TeX's fonts where installed), and the default face.
#include "surface/font_name_map.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <strings.h>

namespace quillon {
namespace {

class FontNameMapTest : public ::testing::Test {
  protected:
    void writeConfig(const std::string& section) {
        test::writeFile(user.programHome() + "/config.ini", section);
    }
    std::string resolve(FontNameMap& map, std::string name) {
        map.Resolve(name);
        return name;
    }
    struct FaceCase {
        const char* name;
        std::string face; // as resolved
    };
    void expectFaces(FontNameMap& map, std::span<const FaceCase> cases) {
        for (const FaceCase& c : cases)
            EXPECT_EQ(resolve(map, c.name), c.face) << c.name;
    }
    test::IsolatedUser user;
};

TEST_F(FontNameMapTest, InstalledFamiliesAreListed) {
    const std::vector<std::string>& families = InstalledFamilies();
    EXPECT_NE(std::find(families.begin(), families.end(), "Liberation Sans"), families.end());
}

TEST_F(FontNameMapTest, WithoutTableNamesResolveThroughTheInstalledFamilies) {
    FontNameMap map;
    EXPECT_EQ(map.Load(), 0);
    const FaceCase cases[] = {
        {"Helvetica", "Arial"},                      // not installed: the default face
        {"liberation sans,Bold", "liberation sans"}, // the cut name as it stands, any case
        {"LIBERATION SERIF-Italic", "LIBERATION SERIF"},
        {"Courier-Oblique", "Courier New"}, // "Courier" is not installed: typewriter type
        {"DejaVu Sans", "DejaVu Sans"},
        {"", "Arial"},
    };
    expectFaces(map, cases);
    EXPECT_EQ(map.DefaultFace(), "Arial");
}

bool installed(const std::string& family) {
    const std::vector<std::string>& families = InstalledFamilies();
    return std::find(families.begin(), families.end(), family) != families.end();
}

// TeX's fonts take Latin Modern and East Asian faces Noto CJK where those are installed.
std::string installedOr(const std::string& preferred, const std::string& otherwise) {
    return installed(preferred) ? preferred : otherwise;
}

TEST_F(FontNameMapTest, SerifAndTypewriterNamesGetALookAlikeFace) {
    FontNameMap map;
    const FaceCase cases[] = {
        {"CMR10", installedOr("Latin Modern Roman", "Times New Roman")},
        {"CMBX12", installedOr("Latin Modern Roman", "Times New Roman")},
        {"LMRoman10-Regular", installedOr("Latin Modern Roman", "Times New Roman")},
        {"SFTT1000", installedOr("Latin Modern Mono", "Courier New")},
        {"CMTT10", installedOr("Latin Modern Mono", "Courier New")},
        {"LMMono10-Regular", installedOr("Latin Modern Mono", "Courier New")},
        {"CMSS10", installedOr("Latin Modern Sans", "Arial")},
        {"CMUTypewriter-Light", installedOr("Latin Modern Mono", "Courier New")},
        {"NimbusRomNo9L-Regu", "Times New Roman"},
        {"Times-Roman", "Times New Roman"},
        {"Ryumin-Light", installedOr("Noto Serif CJK JP", "Times New Roman")},
        {"HaranoAjiMincho-Regular", installedOr("Noto Serif CJK JP", "Times New Roman")},
        {"HeiseiMin-W3", installedOr("Noto Serif CJK JP", "Times New Roman")},
        {"SimSun", installedOr("Noto Serif CJK SC", "Times New Roman")},
        {"SimHei", installedOr("Noto Sans CJK SC", "Arial")},
        {"UnBatang", installedOr("Noto Serif CJK KR", "Times New Roman")},
        {"Courier,Bold", "Courier New"},
        {"Helvetica", "Arial"}, // sans: the default face
        {"GothicBBB-Medium", installedOr("Noto Sans CJK JP", "Arial")},
        {"ABCDEF+Unknown", "Arial"},
    };
    expectFaces(map, cases);

    // A configured default face stands in for sans and unknown names alike, not for the others.
    writeConfig("[FontNameMapping]\nFontCount=1\nDefaultFontName=DejaVu Serif\n"
                "PdfFontName1=Symbol\nOsFontName1=DejaVu Sans\n");
    FontNameMap configured;
    EXPECT_EQ(resolve(configured, "Helvetica"), "DejaVu Serif");
    EXPECT_EQ(resolve(configured, "Unknown"), "DejaVu Serif");
    EXPECT_EQ(resolve(configured, "Times-Roman"), "Times New Roman");
}

TEST_F(FontNameMapTest, PairsAndInstalledFamiliesComeBeforeTheLookAlike) {
    writeConfig("[FontNameMapping]\nFontCount=2\n"
                "PdfFontName1=CMR10\nOsFontName1=DejaVu Serif\n"
                "PdfFontName2=Courier\nOsFontName2=Liberation Mono\n");
    FontNameMap map;
    EXPECT_EQ(map.Load(), 1);
    const FaceCase cases[] = {
        {"CMR10", "DejaVu Serif"}, // pairs
        {"Courier", "Liberation Mono"},
        {"Courier-Bold", "Courier New"},  // pairs are matched before the cut only
        {"DejaVu Serif", "DejaVu Serif"}, // installed families
        {"dejavu sans mono-Bold", "dejavu sans mono"},
        {"Liberation Serif,Italic", "Liberation Serif"},
    };
    expectFaces(map, cases);
}

TEST_F(FontNameMapTest, PairsMatchWithTheirExactCaseFirst) {
    writeConfig("[FontNameMapping]\nFontCount=2\nDefaultFontName=DejaVu Serif\n"
                "PdfFontName1=Helvetica\nOsFontName1=Liberation Sans\n"
                "PdfFontName2=Times-Roman\nOsFontName2=Liberation Serif\n");
    FontNameMap map;
    EXPECT_EQ(map.Load(), 1);
    EXPECT_EQ(resolve(map, "Helvetica"), "Liberation Sans");
    EXPECT_EQ(resolve(map, "Times-Roman"), "Liberation Serif"); // before any cut
    EXPECT_EQ(resolve(map, "helvetica"), "DejaVu Serif");       // no pair, not installed: the default
    EXPECT_EQ(map.DefaultFace(), "DejaVu Serif");
}

TEST_F(FontNameMapTest, MissingPairKeysGiveDefaultPairs) {
    writeConfig("[FontNameMapping]\nFontCount=2\n");
    FontNameMap map;
    EXPECT_EQ(resolve(map, "Default"), "Default");
    EXPECT_EQ(map.DefaultFace(), "Arial");
}

TEST_F(FontNameMapTest, LongDefaultFaceIsCutTo31Characters) {
    writeConfig("[FontNameMapping]\nFontCount=1\nDefaultFontName=" + std::string(40, 'x') + "\n");
    FontNameMap map;
    EXPECT_EQ(map.Load(), 1);
    EXPECT_EQ(map.DefaultFace(), std::string(31, 'x'));
}

TEST_F(FontNameMapTest, TableWrittenLaterIsFoundWhileNoneWasLoaded) {
    FontNameMap map;
    EXPECT_EQ(resolve(map, "Helvetica"), "Arial");
    writeConfig("[FontNameMapping]\nFontCount=1\nPdfFontName1=Helvetica\nOsFontName1=DejaVu Sans\n");
    EXPECT_EQ(resolve(map, "Helvetica"), "DejaVu Sans");
    // Once loaded the table stays, whatever config.ini says later.
    writeConfig("[FontNameMapping]\nFontCount=0\n");
    EXPECT_EQ(resolve(map, "Helvetica"), "DejaVu Sans");
}

} // namespace
} // namespace quillon
