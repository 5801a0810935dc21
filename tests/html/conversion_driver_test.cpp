#include "html/conversion_driver.h"

#include "settings/settings.h"
#include "support/pdf_pages.h"
#include "support/pdf_writer.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace quillon {
namespace {

namespace fs = std::filesystem;

// Records what the driver tells, one line per call, and stops the conversion when asked to.
class RecordingProgress final : public ConversionProgress {
  public:
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::function<bool(int position)> stopAt = [](int) { return false; };
    bool stopped = false;

    void FileStarted(const std::string& pdfPath, const std::string& sizeText) override {
        calls.push_back("file " + pdfPath + " " + sizeText);
    }
    void PageStarted(int position, int pageCount) override {
        calls.push_back("page " + std::to_string(position) + "/" + std::to_string(pageCount));
        stopped = stopped || stopAt(position);
    }
    void VersionRead(const std::string& versionText) override { calls.push_back("version " + versionText); }
    void PagesEnded() override { calls.push_back("ended"); }
    void ShowDriverMessage(const std::string& text) override { messages.push_back(text); }
    void WaitWhilePaused() override {}
    bool ConversionStopped() override { return stopped; }

    std::vector<std::string> callsOf(const std::string& kind) const {
        std::vector<std::string> found;
        for (const auto& call : calls) {
            if (call.starts_with(kind))
                found.push_back(call.substr(std::min(call.size(), kind.size() + 1)));
        }
        return found;
    }
};

ConversionOptions storedOptions(OutputMode mode = OutputMode::HtmlPages) {
    return ConversionOptions::FromSettings(mode);
}

class Driver : public ::testing::Test {
  protected:
    test::IsolatedUser user;
    test::TempDir work;
    test::ScopedEnv trash{"XDG_DATA_HOME", work.file("data")};

    void SetUp() override { fs::copy_file(QUILLON_JPEG_PROGRAM, user.programHome() + "/jpeg"); }

    std::string pdf(int pages) {
        test::writeFile(work.file("Report.pdf"), test::makeTextPdf(pages));
        return work.file("Report.pdf");
    }
    static std::string page(const std::string& folder, int number, const char* extension) {
        char name[32];
        std::snprintf(name, sizeof name, "/pg_%04d.%s", number, extension);
        return folder + name;
    }
};

TEST_F(Driver, ShowsThePagesOfTheRangeAndWritesThemFromOne) {
    settings::write(settings::PageRangeType, 1);
    settings::write(settings::PageFrom, 3);
    settings::write(settings::PageTo, 5);
    const std::string input = pdf(12);
    RecordingProgress progress;
    EXPECT_EQ(ConvertFile(progress, storedOptions(), input, work.file("out/index.htm")),
              ConversionResult::Converted);

    for (int number = 1; number <= 3; ++number)
        EXPECT_TRUE(fs::exists(page(work.file("out"), number, "jpg"))) << number;
    EXPECT_FALSE(fs::exists(page(work.file("out"), 4, "htm")));
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"file " + input + " " + FileSizeText(fs::file_size(input)),
                                        "page 1/3", "version %PDF-1.4", "page 2/3", "version %PDF-1.4",
                                        "page 3/3", "version %PDF-1.4", "ended"}));
    EXPECT_EQ(PageCounterText(1, 3), "Seite 1 von 3");
    EXPECT_TRUE(progress.messages.empty());
}

TEST_F(Driver, RefusedRangesAndUnreadableFilesAreTold) {
    const std::string input = pdf(12);
    struct Case {
        int type, from, to;
        ConversionResult result;
        std::string message;
    };
    const Case cases[] = {
        {1, 5, 3, ConversionResult::RangeRefused, kRangeMalformedMessage},
        {1, -1, 3, ConversionResult::RangeRefused, kRangeMalformedMessage},
        {1, 20, 30, ConversionResult::RangeRefused, RangeBeyondDocumentMessage(input, 12)},
        {0, 20, 30, ConversionResult::Converted, ""}, // without range type 1 the bounds do not count
    };
    for (const auto& c : cases) {
        settings::write(settings::PageRangeType, c.type);
        settings::write(settings::PageFrom, c.from);
        settings::write(settings::PageTo, c.to);
        RecordingProgress progress;
        const std::string output = work.file("r" + std::to_string(c.from) + "/index.htm");
        EXPECT_EQ(ConvertFile(progress, storedOptions(), input, output), c.result) << c.from << ".." << c.to;
        EXPECT_EQ(progress.messages, c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
        EXPECT_EQ(fs::exists(output), c.message.empty()) << "the site pages come after the range is settled";
    }
    RecordingProgress progress;
    EXPECT_EQ(ConvertFile(progress, storedOptions(), work.file("none.pdf"), work.file("none/index.htm")),
              ConversionResult::NotOpened);
    EXPECT_EQ(progress.messages, std::vector{NotOpenedMessage(work.file("none.pdf"))});
    EXPECT_EQ(
        progress.messages[0],
        "Informationen können nicht aus der Datei '" + work.file("none.pdf") +
            "' extrahiert werden, Möglicherweise ist die Datei verschlüsselt, Bitte kontrollieren Sie die "
            "PDF-Datei.");
    EXPECT_EQ(HandledResult(ConversionResult::NotOpened), 1);
    EXPECT_EQ(HandledResult(ConversionResult::RangeRefused), 0);
}

TEST_F(Driver, CancelStopsBeforeTheNextPageIsConverted) {
    const std::string input = pdf(10);
    RecordingProgress progress;
    progress.stopAt = [](int position) { return position == 4; };
    EXPECT_EQ(ConvertFile(progress, storedOptions(), input, work.file("out/index.htm")),
              ConversionResult::Cancelled);
    // The cancel came while page 4 was being displayed: pages 1 to 3 stay, page 4 is not written.
    EXPECT_TRUE(fs::exists(page(work.file("out"), 3, "htm")));
    EXPECT_FALSE(fs::exists(page(work.file("out"), 4, "htm")));
    EXPECT_EQ(progress.calls.back(), "ended");
}

// Pages that paint into their pictures: each picture is encoded while the next page is worked on,
// and when the conversion returns every picture is written and no bitmap file is left.
TEST_F(Driver, DrawnPagesHaveEveryPictureWhenTheFileIsDone) {
    std::vector<test::PageSpec> pages;
    for (int i = 0; i < 4; ++i)
        pages.emplace_back("0 0 1 rg " + std::to_string(100 + i * 50) + " 100 200 300 re f");
    test::writeFile(work.file("Drawn.pdf"), test::makePdf(pages));
    RecordingProgress progress;
    EXPECT_EQ(ConvertFile(progress, storedOptions(), work.file("Drawn.pdf"), work.file("out/index.htm")),
              ConversionResult::Converted);
    for (int number = 1; number <= 4; ++number)
        EXPECT_GT(fs::file_size(page(work.file("out"), number, "jpg")), 0u) << number;
    for (const auto& entry : fs::directory_iterator(work.file("out")))
        EXPECT_NE(entry.path().extension(), ".bmp") << entry.path();
    EXPECT_TRUE(progress.messages.empty());

    // An encoder that writes nothing: told once, for the first page, and the file counts as failed.
    fs::remove(user.programHome() + "/jpeg");
    test::writeFile(user.programHome() + "/jpeg", "#!/bin/sh\nexit 0\n");
    fs::permissions(user.programHome() + "/jpeg", fs::perms::owner_all);
    RecordingProgress second;
    EXPECT_EQ(ConvertFile(second, storedOptions(), work.file("Drawn.pdf"), work.file("again/index.htm")),
              ConversionResult::OutputFailed);
    ASSERT_EQ(second.messages.size(), 1u);
    EXPECT_NE(second.messages[0].find(page(work.file("again"), 1, "jpg")), std::string::npos)
        << second.messages[0];
    EXPECT_TRUE(fs::exists(page(work.file("again"), 4, "htm"))) << "the pages went on";
}

// An encoder whose pictures pass what the file's output may take (each a sparse 300 MB file; four
// pages allow 576 MB): the pictures past the limit are refused, the user is told so once per file
// instead of a full disk, the pages' text still follows and the file counts as not converted.
TEST_F(Driver, OutputPastItsLimitIsToldOncePerFile) {
    std::vector<test::PageSpec> pages;
    for (int i = 0; i < 4; ++i)
        pages.emplace_back("0 0 1 rg " + std::to_string(100 + i * 50) + " 100 200 300 re f");
    test::writeFile(work.file("Drawn.pdf"), test::makePdf(pages));
    fs::remove(user.programHome() + "/jpeg");
    test::writeFile(user.programHome() + "/jpeg", "#!/bin/sh\ntruncate -s 300M \"$2\"\n");
    fs::permissions(user.programHome() + "/jpeg", fs::perms::owner_all);
    for (const char* folder : {"first", "second"}) {
        RecordingProgress progress;
        EXPECT_EQ(
            ConvertFile(progress, storedOptions(), work.file("Drawn.pdf"), work.file(folder) + "/index.htm"),
            ConversionResult::OutputFailed)
            << folder;
        EXPECT_EQ(progress.messages, std::vector{WrittenBytesFullMessage(work.file("Drawn.pdf"), 576u << 20)})
            << folder;
        // Pictures are encoded two at a time: which one comes first and is kept is not fixed.
        int pictures = 0;
        for (int number = 1; number <= 4; ++number)
            pictures += fs::exists(page(work.file(folder), number, "jpg"));
        EXPECT_EQ(pictures, 1) << folder;
        EXPECT_TRUE(fs::exists(page(work.file(folder), 4, "htm"))) << folder;
    }
    EXPECT_EQ(WrittenBytesFullMessage("/in/Drawn.pdf", 576u << 20),
              "Die Ausgabe der Datei '/in/Drawn.pdf' belegt schon 576 MB; weitere Dateien werden nicht "
              "geschrieben.");
}

TEST_F(Driver, BitmapModeWritesNumberedBitmapsBesideThePdf) {
    const std::string input = pdf(3);
    RecordingProgress progress;
    EXPECT_EQ(ConvertFile(progress, storedOptions(OutputMode::Bitmaps), input, work.file("out/index.htm")),
              ConversionResult::Converted);
    for (const char* name : {"Report.pdf_001.bmp", "Report.pdf_002.bmp", "Report.pdf_003.bmp"}) {
        const std::string bitmap = test::readFile(work.file(name));
        EXPECT_EQ(bitmap.substr(0, 2), "BM") << name;
    }
    EXPECT_FALSE(fs::exists(work.file("Report.pdf_004.bmp")));
    EXPECT_FALSE(fs::exists(work.file("out"))) << "no folder and no site page in bitmap mode";
    EXPECT_TRUE(progress.callsOf("version").empty());
    EXPECT_EQ(progress.callsOf("page").back(), "3/3");
}

// A one-page site clears away the page files and support pages of an earlier site in its folder,
// into the trash; the user's own pg_ pages stay, and so does whatever the trash cannot take.
TEST_F(Driver, OnePageModeTrashesOnlyAnEarlierSitesPages) {
    test::writeFile(user.programHome() + "/pg_nav.htm", "navigation");
    ConversionOptions options = storedOptions();
    options.onePage = true;
    options.removePictures = false;
    const std::vector<std::string> site = {"pg_0001.htm", "pg_12345.htm", "pg_nav.htm"};
    const std::vector<std::string> own = {"pg_notes.htm", "pg_1.htm", "pg_0001.html", "pg_00a1.htm"};
    struct Case {
        const char* what;
        bool trashUsable;
    };
    for (const auto& [what, trashUsable] : {Case{"trash usable", true}, Case{"trash refuses", false}}) {
        test::TempDir data;
        if (!trashUsable)
            test::writeFile(data.file("plain-file"), "");
        test::ScopedEnv dataHome("XDG_DATA_HOME", data.file(trashUsable ? "share" : "plain-file"));
        const std::string folder = work.file(std::string("out-") + (trashUsable ? "1" : "2"));
        for (const auto& name : site)
            test::writeFile(folder + "/" + name, "earlier site");
        for (const auto& name : own)
            test::writeFile(folder + "/" + name, "mine");
        RecordingProgress progress;
        EXPECT_EQ(ConvertFile(progress, options, pdf(1), folder + "/index.htm"), ConversionResult::Converted)
            << what;
        for (const auto& name : own)
            EXPECT_EQ(test::readFile(folder + "/" + name), "mine") << what << " " << name;
        for (const auto& name : site) {
            EXPECT_EQ(fs::exists(folder + "/" + name), !trashUsable) << what << " " << name;
            EXPECT_EQ(fs::exists(data.file("share/Trash/files/" + name)), trashUsable) << what << " " << name;
        }
    }
}

// Pages taller together than the running top of one page can count (each is held at 2^29 pixels):
// the top stays at the largest int and every page is written, with no overflow for the sanitizer.
TEST_F(Driver, OnePageModeHoldsTheTopOfHugePages) {
    ConversionOptions options = storedOptions();
    options.onePage = true;
    options.removePictures = false;
    // The page maker writes "%g" sizes; the size is put in afterwards, in as many characters, so
    // that the file's offsets stay right.
    const std::vector<test::PageSpec> pages(5, test::PageSpec("", "<< >>", "", 200, 1234567890));
    std::string tall = test::makePdf(pages);
    for (std::size_t at = tall.find("1.23457e+09"); at != std::string::npos;
         at = tall.find("1.23457e+09", at))
        tall.replace(at, 11, "30000000000");
    test::writeFile(work.file("Tall.pdf"), tall);
    RecordingProgress progress;
    ConvertFile(progress, options, work.file("Tall.pdf"), work.file("out/index.htm"));
    EXPECT_EQ(progress.callsOf("page").back(), "5/5");
    const std::string index = test::readFile(work.file("out/index.htm"));
    EXPECT_NE(index.find("top:2147483647;"), std::string::npos);
    EXPECT_EQ(index.find("top:-"), std::string::npos) << "no top wrapped round";
}

// Every file below folder (the PDF file itself left out) with its bytes, by its path in folder.
std::map<std::string, std::string> writtenBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() != ".pdf")
            files[fs::relative(entry.path(), folder).string()] = test::readFile(entry.path().string());
    }
    return files;
}

// Seven pages, each with text, a picture to paint and a link: odd pages to the next page, even
// pages to a web address.
std::string linkedPages() {
    test::PdfWriter pdf;
    std::vector<test::PageSpec> pages;
    for (int n = 1; n <= 7; ++n) {
        const std::string target =
            n % 2 ? "/Dest [" + std::to_string(n) + " /Fit]"
                  : "/A << /S /URI /URI (http://example.org/" + std::to_string(n) + ") >>";
        const int link = pdf.add("<< /Type /Annot /Subtype /Link /Rect [72 690 300 730] " + target + " >>");
        pages.emplace_back("0 0.5 0 rg 100 100 " + std::to_string(40 * n) +
                               " 200 re f BT /F1 24 Tf 72 700 Td "
                               "(Page " +
                               std::to_string(n) + " of seven) Tj ET",
                           "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>",
                           "/Annots [" + std::to_string(link) + " 0 R]");
    }
    return test::makePdf(pdf, pages);
}

// Pages drawn ahead on drawing threads make the same files, progress and messages as pages drawn
// one by one on the converting thread.
TEST_F(Driver, DrawingThreadsChangeNothingThatIsWrittenOrTold) {
    const std::string input = linkedPages();
    struct Case {
        const char* what;
        OutputMode mode;
        bool onePage;
    };
    const Case cases[] = {
        {"pages", OutputMode::HtmlPages, false},
        {"one page", OutputMode::HtmlPages, true},
        {"bitmaps", OutputMode::Bitmaps, false},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> oneThread;
        std::vector<std::string> oneThreadCalls;
        for (const int threads : {0, 1, 2, 3, 9}) {
            const std::string folder = work.file(std::string(c.what) + "-" + std::to_string(threads));
            test::writeFile(folder + "/Linked.pdf", input);
            ConversionOptions options = storedOptions(c.mode);
            options.onePage = c.onePage;
            options.removePictures = false;
            options.drawingThreads = threads;
            RecordingProgress progress;
            EXPECT_EQ(ConvertFile(progress, options, folder + "/Linked.pdf", folder + "/out/index.htm"),
                      ConversionResult::Converted)
                << c.what << " " << threads;
            EXPECT_TRUE(progress.messages.empty()) << c.what << " " << threads;
            const std::vector<std::string> calls(progress.calls.begin() + 1, progress.calls.end());
            const auto written = writtenBelow(folder);
            if (threads == 0) {
                ASSERT_GE(written.size(), 7u) << c.what;
                oneThread = written;
                oneThreadCalls = calls;
                continue;
            }
            EXPECT_EQ(calls, oneThreadCalls) << c.what << " " << threads;
            ASSERT_EQ(written.size(), oneThread.size()) << c.what << " " << threads;
            for (const auto& [name, bytes] : oneThread)
                EXPECT_TRUE(written.count(name) && written.at(name) == bytes)
                    << c.what << " " << threads << " " << name;
        }
    }
}

// A cancel while pages are drawn ahead keeps just the pages that one thread keeps.
TEST_F(Driver, CancelWithPagesDrawnAheadKeepsThePagesBefore) {
    const std::string input = pdf(10);
    for (const int threads : {0, 1, 3}) {
        ConversionOptions options = storedOptions();
        options.drawingThreads = threads;
        RecordingProgress progress;
        progress.stopAt = [](int position) { return position == 4; };
        const std::string folder = work.file("out-" + std::to_string(threads));
        EXPECT_EQ(ConvertFile(progress, options, input, folder + "/index.htm"), ConversionResult::Cancelled);
        EXPECT_TRUE(fs::exists(page(folder, 3, "jpg"))) << threads;
        EXPECT_FALSE(fs::exists(page(folder, 4, "htm"))) << threads;
        EXPECT_FALSE(fs::exists(page(folder, 5, "htm"))) << threads;
        EXPECT_EQ(progress.callsOf("page").back(), "4/10") << threads;
        EXPECT_EQ(progress.calls.back(), "ended") << threads;
    }
}

TEST(FileSizeText, KilobytesUpToOneMegabyte) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0<0.00K>"},
        {1536, "1536<1.50K>"},
        {2048, "2048<2.00K>"},
        {1048575, "1048575<1024.00K>"},
        {1048576, "1048576<1.00M>"},
        {3 * 1048576LL, "3145728<3.00M>"},
        {5000000000LL, "5000000000<4768.37M>"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FileSizeText(bytes), text);
}

} // namespace
} // namespace quillon
