// The installed families kept between runs serve only while what they were listed from is unchanged.
#include "surface/font_census.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quillon {
namespace {

TEST(FontCensus, KeptFamiliesServeUntilWhatTheyWereListedFromChanges) {
    test::TempDir dir;
    test::TempDir data;
    const test::ScopedEnv dataHome("XDG_DATA_HOME", data.path());
    const std::string cache = dir.file("kept/families");
    ASSERT_TRUE(FcInit());
    // Names that look like the file's own lines stay names.
    const std::vector<std::string> families = {"Liberation Sans", "families", "path - /x", "DejaVu Serif"};

    EXPECT_FALSE(CachedFamilies(cache)) << "nothing kept yet";
    StoreFamilies(cache, FcConfigGetCurrent(), families);
    EXPECT_EQ(CachedFamilies(cache), families);

    {
        const test::ScopedEnv otherFile("FONTCONFIG_FILE", "/elsewhere/fonts.conf");
        EXPECT_FALSE(CachedFamilies(cache)) << "another configuration is chosen";
    }
    EXPECT_EQ(CachedFamilies(cache), families);

    ASSERT_EQ(::mkdir((data.path() + "/fonts").c_str(), 0700), 0);
    EXPECT_FALSE(CachedFamilies(cache)) << "the user's font folder appeared";
    StoreFamilies(cache, FcConfigGetCurrent(), families);
    EXPECT_EQ(CachedFamilies(cache), families);

    const std::string text = test::readFile(cache);
    test::writeFile(cache, text.substr(0, text.find("\nfamilies\n") + 1));
    EXPECT_FALSE(CachedFamilies(cache)) << "a file cut short";
}

} // namespace
} // namespace quillon
