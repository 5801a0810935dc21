#include "html/blank_picture.h"

#include "page_builder.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon {
namespace {

namespace fs = std::filesystem;

TEST(BlankPicture, OnlyHorizontalTextAndClipsLeaveThePictureBlank) {
    auto page = test::newPage(100, 100);
    test::addRun(*page, {10, 20, u"A"});
    test::addClip(*page, nullptr);
    EXPECT_FALSE(DrawsIntoPicture(*page));
    auto turned = test::newPage(100, 100);
    test::addRun(*turned, {10, 20, u"A", "Arial", 10, 20, 0, 0, 0, 900});
    EXPECT_TRUE(DrawsIntoPicture(*turned));
    auto line = test::newPage(100, 100);
    test::addLine(*line, 0, 0, 10, 10, 1, 0);
    EXPECT_TRUE(DrawsIntoPicture(*line));
}

// The encoder's picture of a blank page is written again for the next blank page of the same kind,
// without the encoder: here it is taken away after the first page.
TEST(BlankPicture, ThePictureOfTheFirstBlankPageServesTheNext) {
    test::IsolatedUser user;
    test::TempDir out;
    fs::copy_file(QUILLON_JPEG_PROGRAM, user.programHome() + "/jpeg");
    auto first = test::newPage(120, 80);
    test::addRun(*first, {10, 20, u"first"});
    ASSERT_EQ(PDF_ConvertToHtmlFile(first.get(), nullptr, out.file("pg_0001.htm").c_str()), 1);
    fs::remove(user.programHome() + "/jpeg");

    auto second = test::newPage(120, 80);
    test::addRun(*second, {30, 40, u"second"});
    ASSERT_EQ(PDF_ConvertToHtmlFile(second.get(), nullptr, out.file("pg_0002.htm").c_str()), 1);
    const std::string picture = test::readFile(out.file("pg_0001.jpg"));
    EXPECT_EQ(picture.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(test::readFile(out.file("pg_0002.jpg")), picture);

    // Another size, or a page that draws, needs the encoder, which is gone now.
    auto larger = test::newPage(121, 80);
    ASSERT_EQ(PDF_ConvertToHtmlFile(larger.get(), nullptr, out.file("pg_0003.htm").c_str()), 1);
    EXPECT_FALSE(fs::exists(out.file("pg_0003.jpg")));
    auto drawn = test::newPage(120, 80);
    test::addLine(*drawn, 0, 0, 10, 10, 1, 0);
    ASSERT_EQ(PDF_ConvertToHtmlFile(drawn.get(), nullptr, out.file("pg_0004.htm").c_str()), 1);
    EXPECT_FALSE(fs::exists(out.file("pg_0004.jpg")));
}

} // namespace
} // namespace quillon
