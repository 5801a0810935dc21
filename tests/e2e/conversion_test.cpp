// The quillon program end to end: the real program, the real encoder and the real site files of
// the build's program folder, run without display on fixture PDFs, as a script would run it.
#include "app/command_line.h"
#include "e2e/program_run.h"
#include "support/pdf_writer.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = QUILLON_PROGRAM;

std::string pageFile(const std::string& folder, int number, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "pg_%04d.%s", number, extension);
    return folder + "/" + name;
}

bool isJpeg(const std::string& path) {
    const std::string data = fs::exists(path) ? readFile(path) : "";
    return data.size() > 4 && data.compare(0, 2, "\xFF\xD8") == 0;
}

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t pos = 0; (pos = text.find(part, pos)) != std::string::npos; pos += part.size())
        ++count;
    return count;
}

// An X server of the test's own, for the window program: it takes the first free display number
// and tells it. Servers started at the same time by other tests may race for a number, and the
// loser ends: a server that does not answer is started again. The server never resets: by default
// it does whenever its last client leaves, and each look at the screen is such a client; a program
// that connects while the server resets is turned away.
class VirtualScreen {
  public:
    VirtualScreen() {
        for (int attempt = 0; attempt < 5 && m_display.empty(); ++attempt) {
            start();
            if (!m_display.empty() && !answers()) {
                stop();
                m_display.clear();
            }
        }
    }
    ~VirtualScreen() { stop(); }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    // Empty when the server did not start.
    const std::string& display() const { return m_display; }

    // True once a top-level window of the program with the given name is mapped on the screen. The
    // window's class names the program; the toolkit's own hidden helper windows have no class, only
    // a title that may be the program's name as well.
    bool showsWindowOf(const std::string& program) const {
        const std::string marker = "(\"" + program + "\" ";
        std::istringstream topLevels(output("xwininfo -display " + m_display + " -root -children"));
        for (std::string line; std::getline(topLevels, line);) {
            if (line.find(marker) == std::string::npos)
                continue;
            std::string id;
            std::istringstream(line) >> id;
            if (output("xwininfo -display " + m_display + " -id " + id).find("Map State: IsViewable") !=
                std::string::npos)
                return true;
        }
        return false;
    }

  private:
    static std::string output(const std::string& command) {
        std::unique_ptr<FILE, decltype(&::pclose)> pipe(::popen((command + " 2>/dev/null").c_str(), "r"),
                                                        &::pclose);
        std::string text;
        char buffer[4096];
        for (std::size_t got; pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
            text.append(buffer, got);
        return text;
    }

    void start() {
        int channel[2];
        if (::pipe(channel) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(channel[0]);
            const std::string fd = std::to_string(channel[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(channel[1]);
        // The reading end stays open while the server runs: it ends when its number cannot be told.
        m_channel = channel[0];
        char number[16] = {};
        if (::read(m_channel, number, sizeof number - 1) > 0)
            m_display = ":" + std::string(number, std::strcspn(number, "\n"));
    }

    bool answers() const {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return ::waitpid(m_pid, nullptr, WNOHANG) == 0 &&
               std::system(("xwininfo -display " + m_display + " -root >/dev/null 2>&1").c_str()) == 0;
    }

    void stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_channel >= 0)
            ::close(m_channel);
        m_pid = -1;
        m_channel = -1;
    }

    pid_t m_pid = -1;
    int m_channel = -1;
    std::string m_display;
};

// Each test has its own profile, data folder (the trash) and working folder; the program folder is
// the build's, where the encoder and the site's support files are.
class Conversion : public ::testing::Test {
  private:
    TempDir m_root; // first: the folders below are made from it

  protected:
    std::string config = m_root.file("config");
    std::string work = m_root.file("work");
    std::string out = m_root.file("out");

    void SetUp() override {
        fs::create_directories(config);
        fs::create_directories(work);
        fs::create_directories(m_root.file("data"));
    }

    std::string pdf(const std::string& name, const std::string& content) {
        writeFile(work + "/" + name, content);
        return work + "/" + name;
    }

    std::map<std::string, std::string> environment() const {
        return {{"XDG_CONFIG_HOME", config},
                {"XDG_DATA_HOME", m_root.file("data")},
                {"XDG_CACHE_HOME", m_root.file("cache")}};
    }

    std::unique_ptr<ProgramRun> start(const std::vector<std::string>& arguments,
                                      std::optional<long> fileSizeLimit = std::nullopt) {
        return std::make_unique<ProgramRun>(kProgram, arguments, environment(), work, fileSizeLimit);
    }

    ProgramResult run(const std::vector<std::string>& arguments,
                      std::optional<long> fileSizeLimit = std::nullopt) {
        return start(arguments, fileSizeLimit)->wait();
    }

    std::string profile() const {
        const std::string path = config + "/quillon/quillon.ini";
        return fs::exists(path) ? readFile(path) : "";
    }

    std::vector<std::string> filesIn(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Conversion, WritesTheWholeSite) {
    const std::string input = pdf("Report.pdf", makeTextPdf(12));
    const auto result = run({"-q", "-m", "-r", "-i", input, "-o", out + "/Report.htm"});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");

    const std::string site = out + "/Report";
    for (int page = 1; page <= 12; ++page) {
        EXPECT_TRUE(fs::exists(pageFile(site, page, "htm"))) << page;
        EXPECT_TRUE(isJpeg(pageFile(site, page, "jpg"))) << page;
    }
    EXPECT_FALSE(fs::exists(pageFile(site, 13, "htm")));
    // Every support file of the program folder, the frameset and the bookmark page; no bitmap left.
    for (const auto& name : filesIn(fs::path(kProgram).parent_path().string())) {
        if (name.starts_with("pg_")) {
            EXPECT_TRUE(fs::exists(site + "/" + name)) << name;
        }
    }
    for (const char* name : {"index.htm", "pg_nav.htm", "pg_index.htm", "pg_bmark.htm", "pg_page.gif"})
        EXPECT_TRUE(fs::exists(site + "/" + name)) << name;
    for (const auto& name : filesIn(site))
        EXPECT_FALSE(name.ends_with(".bmp")) << name;
    const std::string frameset = readFile(site + "/index.htm");
    EXPECT_NE(frameset.find("<title>Report</title>"), std::string::npos);
    EXPECT_NE(frameset.find("var firstpage = 1;\r\nvar lastpage = 12;\r\n"), std::string::npos);
    EXPECT_NE(frameset.find("src=\"pg_0001.htm\""), std::string::npos);
}

// An unattended run loads no window code: not at its start, not later, not by starting another
// program; also where a screen is named, as long as nothing has to be shown on it.
TEST_F(Conversion, UnattendedRunsLoadNoWindowLibrary) {
    const std::string input = pdf("a.pdf", makeTextPdf(2));
    const std::pair<const char*, const char*> screens[] = {{"no screen", nullptr}, {"DISPLAY", ":99"}};
    for (const auto& [name, value] : screens) {
        const std::string trace = out + "/trace-" + std::to_string(value != nullptr);
        fs::create_directories(trace);
        auto environment = this->environment();
        environment["LD_DEBUG"] = "files";
        environment["LD_DEBUG_OUTPUT"] = trace + "/loader";
        if (value)
            environment[name] = value;
        const auto result =
            ProgramRun(kProgram, {"-q", "-m", "-r", "-i", input, "-o", out + "/a.htm"}, environment, work)
                .wait();
        EXPECT_EQ(result.exitCode, 0) << name << result.errors;
        EXPECT_EQ(result.errors, "") << name;
        EXPECT_TRUE(isJpeg(pageFile(out + "/a", 2, "jpg"))) << name;
        std::string loaded;
        for (const auto& file : filesIn(trace))
            loaded += readFile(trace + "/" + file);
        EXPECT_NE(loaded.find("libpoppler"), std::string::npos) << name << ": the loader's trace is there";
        EXPECT_EQ(loaded.find("libQt6Widgets"), std::string::npos) << name;
    }
}

// A display that nobody serves is no display: each start ends as it ends without DISPLAY, with the
// same exit code, messages and files, where the window would otherwise have been started on it.
TEST_F(Conversion, AnUnreachableDisplayCountsAsNone) {
    const std::string input = pdf("a.pdf", makeTextPdf(2));
    const std::string site = out + "/a";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool outputExists;
        int exitCode;
    };
    const Case cases[] = {
        {"no options: the usage text", {}, false, 1},
        {"the window shown", {"-q", "-r", "-i", input, "-o", out + "/a.htm"}, false, 0},
        {"the end notice", {"-m", "-r", "-i", input, "-o", out + "/a.htm"}, false, 0},
        {"the overwrite question", {"-q", "-m", "-i", input, "-o", out + "/a.htm"}, true, 2},
    };
    const std::string unserved = unservedDisplay();
    for (const auto& c : cases) {
        struct Outcome {
            ProgramResult result;
            std::vector<std::string> files;
        };
        const auto runWith = [&](const char* display) {
            fs::remove_all(out);
            if (c.outputExists)
                writeFile(site + "/index.htm", "mine");
            auto environment = this->environment();
            if (display)
                environment["DISPLAY"] = display;
            Outcome outcome{ProgramRun(kProgram, c.arguments, environment, work).wait(), {}};
            if (fs::exists(site))
                outcome.files = filesIn(site);
            return outcome;
        };
        const Outcome without = runWith(nullptr);
        const Outcome unreachable = runWith(unserved.c_str());
        EXPECT_EQ(without.result.exitCode, c.exitCode) << c.name << without.result.errors;
        EXPECT_EQ(unreachable.result.exitCode, without.result.exitCode)
            << c.name << unreachable.result.errors;
        EXPECT_EQ(unreachable.result.errors, without.result.errors) << c.name;
        EXPECT_EQ(unreachable.files, without.files) << c.name;
    }
}

TEST_F(Conversion, PageRanges) {
    struct Case {
        std::vector<std::string> range;
        int exitCode;
        int pagesWritten;
        const char* message; // part of the line on standard error
    };
    const Case cases[] = {
        {{"-f", "3", "-l", "5"}, 0, 3, nullptr},
        {{"-l", "5"}, 0, 5, nullptr}, // a range from 0 starts at page 1
        {{"-f", "11"}, 0, 2, nullptr},
        {{"-f", "20", "-l", "30"}, 2, 0, "Die Datei '"},
        {{"-f", "5", "-l", "3"}, 2, 0, "Seitenabfolge nicht korrekt"},
        {{"-f", "-2", "-l", "3"}, 2, 0, "Seitenabfolge nicht korrekt"},
    };
    const std::string input = pdf("twelve.pdf", makeTextPdf(12));
    int n = 0;
    for (const auto& c : cases) {
        const std::string output = out + "/" + std::to_string(++n);
        std::vector<std::string> arguments{"-q", "-m", "-r", "-i", input, "-o", output + ".htm"};
        arguments.insert(arguments.end(), c.range.begin(), c.range.end());
        const auto result = run(arguments);
        const std::string label = c.range[0] + " " + c.range[1];
        EXPECT_EQ(result.exitCode, c.exitCode) << label << result.errors;
        for (int page = 1; page <= c.pagesWritten; ++page)
            EXPECT_TRUE(isJpeg(pageFile(output, page, "jpg"))) << label << " page " << page;
        EXPECT_FALSE(fs::exists(pageFile(output, c.pagesWritten + 1, "htm"))) << label;
        if (c.pagesWritten > 0) {
            EXPECT_NE(readFile(output + "/index.htm")
                          .find("var lastpage = " + std::to_string(c.pagesWritten) + ";"),
                      std::string::npos)
                << label;
        } else {
            EXPECT_FALSE(fs::exists(output + "/index.htm")) << label << ": no site page for a refused range";
            EXPECT_NE(result.errors.find(c.message), std::string::npos) << label << result.errors;
        }
    }
    // The message for a range beyond the document names the page count.
    const auto beyond = run({"-q", "-m", "-r", "-f", "20", "-l", "30", "-i", input, "-o", out + "/b.htm"});
    EXPECT_NE(beyond.errors.find("' enthält nur 12 Seiten, Bitte korrigieren"), std::string::npos)
        << beyond.errors;
}

TEST_F(Conversion, OnePageModeKeepsOnePageWithItsPictures) {
    const std::string input = pdf("book.pdf", makeTextPdf(3));
    const auto result = run({"-q", "-m", "-r", "-c", "-i", input, "-o", out + "/book.htm"});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    const std::string site = out + "/book";
    const std::string page = readFile(site + "/index.htm");
    EXPECT_EQ(countOf(page, "<html>"), 3);
    EXPECT_EQ(countOf(page, "<img "), 3);
    EXPECT_EQ(filesIn(site),
              (std::vector<std::string>{"index.htm", "pg_0001.jpg", "pg_0002.jpg", "pg_0003.jpg"}));
    EXPECT_FALSE(fs::exists(out + "/book.htm"));
}

TEST_F(Conversion, OnePageModeWithoutPicturesLeavesOneFile) {
    const std::string input = pdf("book.pdf", makeTextPdf(3));
    const auto result = run({"-q", "-m", "-r", "-c", "-d", "-i", input, "-o", out + "/book.htm"});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_FALSE(fs::exists(out + "/book"));
    const std::string page = readFile(out + "/book.htm");
    EXPECT_EQ(countOf(page, "<html>"), 3);
    EXPECT_EQ(countOf(page, "<img "), 0);

    // A folder that already held files of the user's keeps them, and stays.
    fs::create_directories(out + "/kept");
    writeFile(out + "/kept/notes.txt", "mine");
    EXPECT_EQ(run({"-q", "-m", "-r", "-c", "-d", "-i", input, "-o", out + "/kept.htm"}).exitCode, 0);
    EXPECT_EQ(filesIn(out + "/kept"), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(countOf(readFile(out + "/kept.htm"), "<html>"), 3);
}

TEST_F(Conversion, PasswordProtectedFile) {
    if (std::system("command -v qpdf >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "qpdf is not installed";
    const std::string plain = pdf("plain.pdf", makeTextPdf(2));
    const std::string locked = work + "/locked.pdf";
    ASSERT_EQ(std::system(("qpdf --encrypt kivo tabmy 256 -- '" + plain + "' '" + locked + "'").c_str()), 0);

    const auto refused = run({"-q", "-m", "-r", "-i", locked, "-o", out + "/none.htm"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.errors.find("Informationen können nicht aus der Datei '" + locked +
                                  "' extrahiert werden, Möglicherweise ist die Datei verschlüsselt"),
              std::string::npos)
        << refused.errors;
    EXPECT_FALSE(fs::exists(pageFile(out + "/none", 1, "htm")));

    const std::pair<const char*, const char*> passwords[] = {{"-u", "kivo"}, {"-w", "tabmy"}};
    for (const auto& [option, password] : passwords) {
        fs::remove_all(config);
        fs::create_directories(config);
        const std::string site = out + "/" + (option + 1);
        const auto opened = run({"-q", "-m", "-r", option, password, "-i", locked, "-o", site + ".htm"});
        EXPECT_EQ(opened.exitCode, 0) << option << opened.errors;
        EXPECT_TRUE(isJpeg(pageFile(site, 2, "jpg"))) << option;
        // Stored, but not in the clear.
        EXPECT_EQ(profile().find(password), std::string::npos) << option;
    }
}

TEST_F(Conversion, CancelStopsBeforeTheNextPage) {
    const int pages = 2000;
    const std::string input = pdf("long.pdf", makeTextPdf(pages));
    const std::string site = out + "/long";
    auto program = start({"-q", "-m", "-r", "-i", input, "-o", site + ".htm"});
    // Ctrl+C once the third page is there: the page under way is finished, no further one begun.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!fs::exists(pageFile(site, 3, "htm")) && !program->ended() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    program->signal(SIGINT);
    const auto result = program->wait();
    EXPECT_EQ(result.exitCode, 2) << result.errors;

    int written = 0;
    while (fs::exists(pageFile(site, written + 1, "htm")))
        ++written;
    EXPECT_GE(written, 3);
    EXPECT_LT(written, pages);
    for (int page = 1; page <= written; ++page)
        EXPECT_TRUE(isJpeg(pageFile(site, page, "jpg"))) << page;
    EXPECT_FALSE(fs::exists(pageFile(site, written + 1, "jpg")));
    EXPECT_TRUE(fs::exists(site + "/index.htm"));
}

// A polite kill ends a window that has nothing to do, as Ctrl+C ends a run in a terminal; a window
// that stays is ended by force after a while, and the test fails.
TEST_F(Conversion, APoliteKillEndsAnIdleWindow) {
    const VirtualScreen screen;
    ASSERT_FALSE(screen.display().empty()) << "Xvfb did not start";
    auto environment = this->environment();
    environment["DISPLAY"] = screen.display();
    ProgramRun program(kProgram, {}, environment, work);
    const std::string name = fs::path(kProgram).filename().string();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!screen.showsWindowOf(name) && !program.ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!screen.showsWindowOf(name)) {
        program.signal(SIGKILL);
        const auto result = program.wait();
        FAIL() << "the window did not appear; exit code " << result.exitCode
               << " (137: still running after a minute), standard error:\n"
               << result.errors;
    }

    program.signal(SIGTERM);
    std::atomic<bool> ended{false};
    std::thread watchdog([&] {
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ended && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!ended)
            program.signal(SIGKILL);
    });
    const auto result = program.wait();
    ended = true;
    watchdog.join();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
}

TEST_F(Conversion, OptionTable) {
    const std::string input = pdf("a.pdf", makeTextPdf(3));
    const std::string configIni = (fs::path(kProgram).parent_path() / "config.ini").string();
    const std::string configBefore = readFile(configIni);

    // -j 100 and -b 60 are out of range: nothing of theirs is stored.
    auto result = run({"-q", "-m", "-r", "-j", "100", "-b", "60", "-i", input, "-o", out + "/j.htm"});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(profile().find("m_iJPGQuality"), std::string::npos) << profile();
    EXPECT_EQ(readFile(configIni), configBefore);
    result = run({"-q", "-m", "-r", "-j", "99", "-i", input, "-o", out + "/j.htm"});
    EXPECT_NE(profile().find("m_iJPGQuality=99"), std::string::npos) << profile();

    // An option without its value: the usage text, exactly, and no conversion.
    result = run({"-q", "-m", "-r", "-i", input, "-o", out + "/f.htm", "-f"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, kUsageText);
    EXPECT_FALSE(fs::exists(out + "/f"));
    result = run({"-h"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, kUsageText);

    // "--" ends the options: -q and -f after it do nothing, so the run ends with its notice.
    fs::remove_all(config);
    fs::create_directories(config);
    result = run({"-m", "-r", "-i", input, "-o", out + "/dash.htm", "--", "-q", "-f", "2"});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.errors.find("Konvertierung beendet!"), std::string::npos) << result.errors;
    EXPECT_TRUE(fs::exists(pageFile(out + "/dash", 3, "htm")));
    EXPECT_EQ(profile().find("PageRange"), std::string::npos);

    // An unknown option is skipped; only the settings every start writes are stored.
    fs::remove_all(config);
    fs::create_directories(config);
    result = run({"-x", "-q", "-m", "-r", "-i", input, "-o", out + "/x.htm"});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors.find("Konvertierung beendet!"), std::string::npos)
        << "-q ends without the notice";
    EXPECT_TRUE(fs::exists(pageFile(out + "/x", 3, "htm")));
    const std::string stored = profile();
    for (const char* written :
         {"m_bGrayscale=0", "[GenerateInOneHTMLPage]\r\nFlag=0", "[m_bRemovePics]\r\nFlag=0"})
        EXPECT_NE(stored.find(written), std::string::npos) << written << "\n" << stored;
    for (const char* absent : {"PageRange", "ZoomRatio", "m_iJPGQuality", "CPDFPassword"})
        EXPECT_EQ(stored.find(absent), std::string::npos) << absent << "\n" << stored;
}

TEST_F(Conversion, ExistingOutputIsSkippedWithoutOverwrite) {
    const std::string input = pdf("a.pdf", makeTextPdf(1));
    fs::create_directories(out + "/a");
    writeFile(out + "/a/index.htm", "mine");
    const auto result = run({"-q", "-m", "-i", input, "-o", out + "/a.htm"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.errors.find(out + "/a/index.htm besteht bereits."), std::string::npos) << result.errors;
    EXPECT_EQ(readFile(out + "/a/index.htm"), "mine");
    EXPECT_EQ(run({"-q", "-m", "-r", "-i", input, "-o", out + "/a.htm"}).exitCode, 0);
    EXPECT_NE(readFile(out + "/a/index.htm"), "mine");
}

TEST_F(Conversion, BadInputIsToldAndNothingElseIsTouched) {
    const std::string good = pdf("good.pdf", makeTextPdf(1));
    const std::string text = pdf("notes.pdf", "just some words, no PDF\n");
    const std::string damaged = pdf("damaged.pdf", makeTextPdf(2).substr(0, 200));
    fs::create_directories(work + "/folder.pdf");
    writeFile(work + "/folder.pdf/keep.txt", "mine");
    writeFile(work + "/file", "mine");
    struct Case {
        std::string input;
        std::string output;
        const char* message;
    };
    const Case cases[] = {
        {work + "/missing.pdf", out + "/missing.htm", "Informationen können nicht aus der Datei"},
        {text, out + "/text.htm", "Informationen können nicht aus der Datei"},
        {damaged, out + "/damaged.htm", "Informationen können nicht aus der Datei"},
        {work + "/folder.pdf", "", "Informationen können nicht aus der Datei"},
        {good, work + "/file/sub/a.htm", "Der Ausgabeordner '"},
        {good, "/proc/quillon-test/a.htm", "Der Ausgabeordner '"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"-q", "-m", "-r", "-i", c.input};
        if (!c.output.empty()) {
            arguments.push_back("-o");
            arguments.push_back(c.output);
        }
        const auto result = run(arguments);
        EXPECT_EQ(result.exitCode, 2) << c.input << " " << c.output << "\n" << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.input << "\n" << result.errors;
    }
    EXPECT_EQ(filesIn(work + "/folder.pdf"), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(readFile(work + "/file"), "mine");
}

TEST_F(Conversion, FullDiskIsToldAndEndsTheJob) {
    const std::string input = pdf("a.pdf", makeTextPdf(3));
    // Room for the site's small files, not for a page's picture.
    const auto result = run({"-q", "-m", "-r", "-i", input, "-o", out + "/a.htm"}, 256 * 1024);
    EXPECT_EQ(result.exitCode, 2) << result.errors;
    EXPECT_NE(result.errors.find("Möglicherweise ist der Datenträger voll"), std::string::npos)
        << result.errors;
    for (const auto& name : filesIn(out + "/a"))
        EXPECT_FALSE(name.ends_with(".bmp")) << name;
}

} // namespace
} // namespace quillon::test
