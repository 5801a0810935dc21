// A site written into a folder where someone planted symbolic links under the names of the files
// the conversion writes: the links' targets stay as they were.
#include "html/conversion_driver.h"

#include "html/outline_pdf.h"
#include "quillon/quillon.h"
#include "support/pdf_pages.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon {
namespace {

namespace fs = std::filesystem;

class SilentWindow final : public ConversionProgress {
  public:
    void FileStarted(const std::string&, const std::string&) override {}
    void PageStarted(int, int) override {}
    void VersionRead(const std::string&) override {}
    void PagesEnded() override {}
    void ShowDriverMessage(const std::string&) override {}
    void WaitWhilePaused() override {}
    bool ConversionStopped() override { return false; }
};

class PlantedLinks : public ::testing::Test {
  protected:
    test::IsolatedUser user;
    test::TempDir work;
    test::TempDir elsewhere;
    test::ScopedEnv trash{"XDG_DATA_HOME", work.file("data")};

    void SetUp() override {
        fs::copy_file(QUILLON_JPEG_PROGRAM, user.programHome() + "/jpeg");
        test::writeFile(user.programHome() + "/pg_nav.htm", "navigation");
        test::writeFile(user.programHome() + "/pg_bmark.htm", "<script>\n");
    }

    static ConversionOptions options(OutputMode mode = OutputMode::HtmlPages) {
        return ConversionOptions::FromSettings(mode);
    }

    // Plants a link at path to a file of its own outside, and remembers both.
    void plant(const std::string& path) {
        const std::string victim = elsewhere.file(std::to_string(m_victims.size()));
        test::writeFile(victim, "precious");
        fs::create_symlink(victim, path);
        m_victims.push_back({path, victim});
    }

    void expectVictimsUntouched() const {
        for (const auto& [link, victim] : m_victims) {
            EXPECT_EQ(test::readFile(victim), "precious") << link;
            EXPECT_FALSE(fs::is_symlink(link)) << link << " was written through, not replaced";
        }
    }

  private:
    std::vector<std::pair<std::string, std::string>> m_victims;
};

TEST_F(PlantedLinks, TheSitesFilesReplaceTheLinks) {
    // Page 1's blank picture goes through a bitmap and the encoder, the later pages get a copy of
    // it; the outline fills the bookmark page and the outline file.
    test::writeFile(work.file("Report.pdf"), test::outlinePdf({{"(Intro)", "/Dest [0 /Fit]", {}}}, 3));
    fs::create_directories(work.file("out"));
    for (const char* name : {"index.htm", "pg_0001.htm", "pg_0001.bmp", "pg_0001.jpg", "pg_0002.jpg",
                             "pg_0003.htm", "pg_0003.jpg", "pg_nav.htm", "pg_bmark.htm"})
        plant(work.file("out/") + name);
    plant(user.programHome() + "/outlines.txt");

    SilentWindow window;
    EXPECT_EQ(ConvertFile(window, options(), work.file("Report.pdf"), work.file("out/index.htm")),
              ConversionResult::Converted);
    // The conversion reads its outline from a file of its own; the shared outline file is written
    // only by the interface call that names it.
    DocumentHandle* handle = PDF_Open(work.file("Report.pdf").c_str(), nullptr, nullptr, 72);
    char name[4096];
    EXPECT_EQ(PDF_GetBookmark(handle, name, sizeof name), 1);
    PDF_Close(handle);
    expectVictimsUntouched();
    EXPECT_EQ(test::readFile(work.file("out/pg_nav.htm")), "navigation");
    EXPECT_NE(test::readFile(work.file("out/pg_bmark.htm")).find("Intro"), std::string::npos);
}

TEST_F(PlantedLinks, DrawnPicturesAndBitmapFilesReplaceTheLinks) {
    test::writeFile(work.file("Drawn.pdf"), test::makePdf({"0 0 1 rg 100 100 200 300 re f"}));
    fs::create_directories(work.file("out"));
    for (const char* name : {"pg_0001.bmp", "pg_0001.jpg"})
        plant(work.file("out/") + name);
    SilentWindow window;
    EXPECT_EQ(ConvertFile(window, options(), work.file("Drawn.pdf"), work.file("out/index.htm")),
              ConversionResult::Converted);

    plant(work.file("Drawn.pdf_001.bmp"));
    EXPECT_EQ(
        ConvertFile(window, options(OutputMode::Bitmaps), work.file("Drawn.pdf"), work.file("out/index.htm")),
        ConversionResult::Converted);
    expectVictimsUntouched();
    EXPECT_EQ(test::readFile(work.file("Drawn.pdf_001.bmp")).substr(0, 2), "BM");
}

TEST_F(PlantedLinks, TheTextOfAOnePageSiteReplacesTheLink) {
    // Without pictures, the one page is copied next to its folder, which then goes.
    test::writeFile(work.file("Drawn.pdf"), test::makePdf({"0 0 1 rg 100 100 200 300 re f"}));
    plant(work.file("out.htm"));
    ConversionOptions onePage = options();
    onePage.onePage = true;
    onePage.removePictures = true;
    SilentWindow window;
    EXPECT_EQ(ConvertFile(window, onePage, work.file("Drawn.pdf"), work.file("out/index.htm")),
              ConversionResult::Converted);
    expectVictimsUntouched();
    EXPECT_NE(test::readFile(work.file("out.htm")).find("<html"), std::string::npos);
}

} // namespace
} // namespace quillon
