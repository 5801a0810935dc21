#include "html/kept_pictures.h"

#include "html/page_picture.h"
#include "page_builder.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon {
namespace {

namespace fs = std::filesystem;

TEST(KeptPictures, OnlyHorizontalTextAndClipsLeaveThePictureBlank) {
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
TEST(KeptPictures, ThePictureOfTheFirstBlankPageServesTheNext) {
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

// Pages that draw exactly the same (a running rule) share one encoded picture; a page that draws
// anything else, however small the difference, is encoded. The encoder is taken away after the
// first drawn page, so a picture appears only where the kept one was written again.
TEST(KeptPictures, APageThatDrawsWhatAnEarlierOneDrewGetsItsPicture) {
    test::IsolatedUser user;
    test::TempDir out;
    fs::copy_file(QUILLON_JPEG_PROGRAM, user.programHome() + "/jpeg");
    const int half[] = {0, 0, 60, 80};
    // clips: a clip to half the page before the rule, and whether a reset follows it.
    const auto ruled = [&](std::u16string text, bool clip = false, bool reset = false) {
        auto page = test::newPage(120, 80);
        test::addRun(*page, {10, 20, std::move(text)});
        if (clip)
            test::addClip(*page, half);
        if (reset)
            test::addClip(*page, nullptr);
        test::addLine(*page, 5, 30, 115, 30, 1, 0x000000);
        test::addPolygon(*page, {{5, 40}, {50, 40}, {50, 60}}, 1, 0x336699);
        return page;
    };
    ASSERT_EQ(PDF_ConvertToHtmlFile(ruled(u"first").get(), nullptr, out.file("pg_0001.htm").c_str()), 1);
    fs::remove(user.programHome() + "/jpeg");
    const std::string picture = test::readFile(out.file("pg_0001.jpg"));
    ASSERT_EQ(picture.substr(0, 2), "\xFF\xD8");

    ASSERT_EQ(PDF_ConvertToHtmlFile(ruled(u"second").get(), nullptr, out.file("pg_0002.htm").c_str()), 1);
    EXPECT_EQ(test::readFile(out.file("pg_0002.jpg")), picture) << "only the horizontal text differs";
    auto clippedAndReset = ruled(u"third", true, true);
    test::addClip(*clippedAndReset, half); // after the last drawing: changes nothing
    ASSERT_EQ(PDF_ConvertToHtmlFile(clippedAndReset.get(), nullptr, out.file("pg_0003.htm").c_str()), 1);
    EXPECT_EQ(test::readFile(out.file("pg_0003.jpg")), picture) << "clips that cut nothing drawn";

    struct Variant {
        const char* name;
        void (*change)(PageObject&);
    } variants[] = {
        {"a wider rule", [](PageObject& page) { page.elements[1]->line->width = 2; }},
        {"another colour", [](PageObject& page) { page.elements[2]->polygon->color = 0x336698; }},
        {"a moved corner", [](PageObject& page) { page.elements[2]->polygon->points[2].y = 61; }},
        {"turned text", [](PageObject& page) { page.elements[0]->text->angle = 900; }},
        {"a dashed rule", [](PageObject& page) { page.elements[1]->line->penStyle = 1; }},
        {"a clip before the rule", nullptr},
    };
    int number = 4;
    for (const Variant& variant : variants) {
        auto page = ruled(u"first", !variant.change);
        if (variant.change)
            variant.change(*page);
        const std::string name = "pg_000" + std::to_string(number++);
        ASSERT_EQ(PDF_ConvertToHtmlFile(page.get(), nullptr, out.file(name + ".htm").c_str()), 1);
        EXPECT_FALSE(fs::exists(out.file(name + ".jpg"))) << variant.name;
    }
}

// While pictures are encoded beside the conversion, a page that draws what a picture still in
// flight draws gets that picture once it is written: no second encoder run, and no waiting for the
// first. The encoder here waits for a gate that opens only after the second page was handed over.
TEST(KeptPictures, APageThatDrawsWhatAPictureInFlightDrawsGetsItOnceWritten) {
    test::IsolatedUser user;
    test::TempDir out;
    const std::string runs = out.file("encoder-runs"), gate = out.file("gate");
    std::string encoder = "#!/bin/sh\n";
    encoder += "echo run >> '" + runs + "'\n";
    encoder += "i=0; while [ ! -e '" + gate + "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n";
    encoder += "exec '" QUILLON_JPEG_PROGRAM "' \"$@\"\n";
    test::writeFile(user.programHome() + "/jpeg", encoder);
    fs::permissions(user.programHome() + "/jpeg", fs::perms::owner_all);
    const auto ruled = [](std::u16string text) {
        auto page = test::newPage(120, 80);
        test::addRun(*page, {10, 20, std::move(text)});
        test::addLine(*page, 5, 30, 115, 30, 1, 0x000000);
        return page;
    };
    {
        OverlappedPictureEncoding overlap;
        MakePagePicture(*ruled(u"first"), PictureFilesOf(out.file("pg_0001.htm")));
        MakePagePicture(*ruled(u"second"), PictureFilesOf(out.file("pg_0002.htm")));
        EXPECT_FALSE(fs::exists(out.file("pg_0001.jpg"))) << "the second page waited for the first picture";
        test::writeFile(gate, "");
        overlap.Finish();
    }
    const std::string picture = test::readFile(out.file("pg_0001.jpg"));
    ASSERT_EQ(picture.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(test::readFile(out.file("pg_0002.jpg")), picture);
    EXPECT_EQ(test::readFile(runs), "run\n");
}

} // namespace
} // namespace quillon
