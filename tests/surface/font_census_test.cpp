// The installed families kept between runs serve only while what they were listed from is unchanged.
#include "surface/font_census.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quillon {
namespace {

// The kept list is checked against the state it was stored with each time it is read, so a change
// that is undone makes the same file serve again.
TEST(FontCensus, KeptFamiliesServeUntilWhatTheyWereListedFromChanges) {
    test::TempDir dir;
    test::TempDir data;
    // An empty data home means the user's font folder is absent at first, so creating it further
    // down is a change the lookup must notice.
    const test::ScopedEnv dataHome("XDG_DATA_HOME", data.path());
    const std::string cache = dir.file("kept/families");
    ASSERT_TRUE(FcInit());
    // Names that look like the file's own lines stay names.
    const std::vector<std::string> families = {"Liberation Sans", "families", "path - /x", "DejaVu Serif"};

    // No file exists at the path yet, so the lookup gives an empty result.
    EXPECT_FALSE(CachedFontFacts(FontFacts::Families, cache)) << "nothing kept yet";
    StoreFontFacts(FontFacts::Families, cache, FcConfigGetCurrent(), families);
    EXPECT_EQ(CachedFontFacts(FontFacts::Families, cache), families);

    {
        // Scoped to this block: once the variable is restored, the same file serves again without
        // being stored anew.
        const test::ScopedEnv otherFile("FONTCONFIG_FILE", "/elsewhere/fonts.conf");
        EXPECT_FALSE(CachedFontFacts(FontFacts::Families, cache)) << "another configuration is chosen";
    }
    EXPECT_EQ(CachedFontFacts(FontFacts::Families, cache), families);

    {
        test::TempDir otherProfile;
        const test::ScopedEnv profileHome("XDG_CONFIG_HOME", otherProfile.path());
        // Only an existing fontconfig folder under the profile home counts, so an empty profile
        // folder leaves the list valid.
        EXPECT_EQ(CachedFontFacts(FontFacts::Families, cache), families)
            << "another profile folder without a font configuration";
        ASSERT_EQ(::mkdir((otherProfile.path() + "/fontconfig").c_str(), 0700), 0);
        EXPECT_FALSE(CachedFontFacts(FontFacts::Families, cache)) << "the user's font configuration appeared";
    }
    ASSERT_EQ(::mkdir((data.path() + "/fonts").c_str(), 0700), 0);
    EXPECT_FALSE(CachedFontFacts(FontFacts::Families, cache)) << "the user's font folder appeared";
    // Storing again records the new state of the font folder, so the list serves again.
    StoreFontFacts(FontFacts::Families, cache, FcConfigGetCurrent(), families);
    EXPECT_EQ(CachedFontFacts(FontFacts::Families, cache), families);

    const std::string text = test::readFile(cache);
    // Keeps the text up to and including the newline before the first line reading "families" and
    // drops the rest, so the lookup must refuse a file that ends early.
    test::writeFile(cache, text.substr(0, text.find("\nfamilies\n") + 1));
    EXPECT_FALSE(CachedFontFacts(FontFacts::Families, cache)) << "a file cut short";
}

TEST(FontCensus, KeptMatchesAlsoDependOnTheLanguage) {
    test::TempDir dir;
    ASSERT_TRUE(FcInit());
    const std::vector<std::string> matches = {"Arial\t80\t0\t", "Liberation Sans:file=/x.ttf"};
    const std::string families = dir.file("families");
    const std::string kept = dir.file("matches");
    // The same lines are stored under each kind, in separate files, so only the kind tells them
    // apart.
    StoreFontFacts(FontFacts::Families, families, FcConfigGetCurrent(), matches);
    StoreFontFacts(FontFacts::Matches, kept, FcConfigGetCurrent(), matches);
    EXPECT_EQ(CachedFontFacts(FontFacts::Matches, kept), matches);
    EXPECT_FALSE(CachedFontFacts(FontFacts::Families, kept)) << "a list of another kind";

    // A different LC_ALL makes the kept matches fail, while the kept families still serve.
    const test::ScopedEnv language("LC_ALL", "ja_JP.UTF-8");
    EXPECT_FALSE(CachedFontFacts(FontFacts::Matches, kept));
    EXPECT_EQ(CachedFontFacts(FontFacts::Families, families), matches);
}

} // namespace
} // namespace quillon
