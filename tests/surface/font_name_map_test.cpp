// The font-name map: config.ini pairs (exact case), installed families (any case) for the name
// cut at its first comma or hyphen, and the default face.
#include "surface/font_name_map.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    test::IsolatedUser user;
};

TEST_F(FontNameMapTest, InstalledFamiliesAreListed) {
    const std::vector<std::string>& families = InstalledFamilies();
    EXPECT_NE(std::find(families.begin(), families.end(), "Liberation Sans"), families.end());
}

TEST_F(FontNameMapTest, WithoutTableNamesResolveThroughTheInstalledFamilies) {
    FontNameMap map;
    EXPECT_EQ(map.Load(), 0);
    struct Case {
        const char* name;
        const char* face;
    } cases[] = {
        {"Helvetica", "Arial"},                      // not installed: the default face
        {"liberation sans,Bold", "liberation sans"}, // the cut name as it stands, any case
        {"LIBERATION SERIF-Italic", "LIBERATION SERIF"},
        {"Courier-Oblique", "Arial"}, // looked up as "Courier", which is not installed
        {"DejaVu Sans", "DejaVu Sans"},
        {"", "Arial"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve(map, c.name), c.face) << c.name;
    EXPECT_EQ(map.DefaultFace(), "Arial");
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
