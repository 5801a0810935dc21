/*
 * Exercises how EngineConfig and openResourceFile find files and how configuration lines are
 * parsed. The fixture gives each test its own current folder, HOME, TMPDIR and isolated user, so
 * files placed in the program folder, home, current folder and temporary folder can be added or
 * removed to show which search place answers first. Each test then checks one part of the
 * behaviour through the public calls: the search order, skipping of unsafe or unusable files,
 * tokenizing and per-line parsing, the built-in display fonts, reading in pieces, and look-ups of
 * CMap and name files.
 */
#include "raster/engine_config.h"
#include "raster/resource_file.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace quillon {
namespace {

using test::writeFile;

std::string contentOf(const FilePtr& file) {
    if (!file)
        return "<none>";
    char buffer[64] = {};
    std::fgets(buffer, sizeof buffer, file.get());
    return buffer;
}

// Runs the test body in a fresh current folder, with a program folder and a home of its own.
class EngineConfigTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so m_home and m_tmp exist before the ScopedEnv
    // members read their paths. The current folder is switched only in the body, after m_oldCwd
    // has saved the old one.
    EngineConfigTest()
        : m_oldCwd(std::filesystem::current_path()), home("HOME", m_home.path()),
          tmp("TMPDIR", m_tmp.path()) {
        std::filesystem::current_path(m_cwd.path());
    }
    // The old folder is restored in the body, which runs before any member is destroyed, so the
    // process has already left m_cwd when it goes away.
    ~EngineConfigTest() override { std::filesystem::current_path(m_oldCwd); }

    // Unlike the other three helpers, this one builds under the isolated user's program home
    // rather than a TempDir.
    std::string programFile(const std::string& name) const { return user.programHome() + "/" + name; }
    std::string homeFile(const std::string& name) const { return m_home.file(name); }
    std::string cwdFile(const std::string& name) const { return m_cwd.file(name); }
    std::string tmpFile(const std::string& name) const { return m_tmp.file(name); }

  private:
    std::filesystem::path m_oldCwd;
    test::TempDir m_cwd, m_home, m_tmp;

  protected:
    test::IsolatedUser user;
    test::ScopedEnv home, tmp;
};

TEST_F(EngineConfigTest, ResourceFilesFallBackInOrder) {
    // Each try is taken away in turn, and the next one must answer.
    writeFile(cwdFile("sub/name.txt"), "as given\n");
    // The program-side copies sit under the bare file name without "sub/", so the fallback uses
    // only the last part of the requested path.
    writeFile(programFile("Resource/name.txt"), "resource\n");
    writeFile(programFile("Resource/CMap/name.txt"), "cmap\n");
    writeFile(tmpFile("sub/name.txt"), "temp\n");
    EXPECT_EQ(contentOf(openResourceFile("sub/name.txt")), "as given\n");
    std::filesystem::remove(cwdFile("sub/name.txt"));
    EXPECT_EQ(contentOf(openResourceFile("sub/name.txt")), "resource\n");
    std::filesystem::remove(programFile("Resource/name.txt"));
    EXPECT_EQ(contentOf(openResourceFile("sub/name.txt")), "cmap\n");
    std::filesystem::remove(programFile("Resource/CMap/name.txt"));
    // tmp still holds sub/name.txt, yet nothing is found.
    EXPECT_EQ(contentOf(openResourceFile("sub/name.txt")), "<none>") << "never from the temporary folder";
    std::filesystem::create_directories(cwdFile("folder"));
    EXPECT_EQ(contentOf(openResourceFile("folder")), "<none>") << "a folder is not a resource file";
}

// Each write adds a place that ranks above every earlier one, so each result shows that the newest
// file wins. From lowest to highest: program pdfrc, home pdfrc, Resource/config.lst beside the
// program, program config.lst, then the user configuration folder.
TEST_F(EngineConfigTest, ConfigurationFilesAreSearchedInOrder) {
    EngineConfig none;
    // load returns false when no place has a file, and the object keeps its defaults.
    EXPECT_FALSE(none.load("config.lst"));
    EXPECT_EQ(none.textEncoding(), "Latin1") << "the built-in state stays";

    // A fresh EngineConfig on each call keeps an earlier load from carrying over.
    const auto encodingAfterLoad = [] {
        EngineConfig config;
        config.load("config.lst");
        return config.textEncoding();
    };
    writeFile(programFile("pdfrc"), "textEncoding ProgramRc\n");
    EXPECT_EQ(encodingAfterLoad(), "ProgramRc");
    writeFile(homeFile("pdfrc"), "textEncoding HomeRc\n");
    EXPECT_EQ(encodingAfterLoad(), "HomeRc");
    writeFile(programFile("Resource/config.lst"), "textEncoding ResourceList\n");
    EXPECT_EQ(encodingAfterLoad(), "ResourceList") << "config.lst beside the program in Resource/";
    writeFile(programFile("config.lst"), "textEncoding ProgramList\n");
    EXPECT_EQ(encodingAfterLoad(), "ProgramList");
    writeFile(user.configHome() + "/quillon/config.lst", "textEncoding UserList\n");
    EXPECT_EQ(encodingAfterLoad(), "UserList");
}

// Anyone can put files into the temporary folder and, often, the current one: a configuration
// there is never read, and a FIFO or folder under a searched name neither hangs nor counts.
TEST_F(EngineConfigTest, PlantedConfigurationsAreIgnored) {
    writeFile(cwdFile("config.lst"), "textEncoding Current\n");
    writeFile(tmpFile("config.lst"), "textEncoding Temporary\n");
    writeFile(tmpFile("pdfrc"), "textEncoding Temporary\n");
    EngineConfig planted;
    EXPECT_FALSE(planted.load("config.lst"));
    EXPECT_EQ(planted.textEncoding(), "Latin1");

    std::filesystem::create_directories(user.configHome() + "/quillon");
    // The highest-ranked place holds a FIFO. Opening a FIFO for reading blocks until a writer
    // appears, so this test would hang if load opened it.
    ASSERT_EQ(::mkfifo((user.configHome() + "/quillon/config.lst").c_str(), 0600), 0);
    std::filesystem::create_directories(programFile("config.lst"));
    // Home pdfrc is the only regular file left among the places load reads, so it must be the one
    // taken.
    writeFile(homeFile("pdfrc"), "textEncoding HomeRc\n");
    EngineConfig config;
    EXPECT_TRUE(config.load("config.lst")) << "must return at once, past the FIFO and the folder";
    EXPECT_EQ(config.textEncoding(), "HomeRc");
}

TEST(EngineConfigLines, QuotingCommentsAndBadLines) {
    // Quotes group blanks and are dropped. After a closing quote, the following text starts a new
    // token ('x y'z gives "x y" and "z"). A tab separates tokens. An unclosed quote runs to the
    // end of the line.
    EXPECT_EQ(tokenizeConfigLine("fontDir \"/my fonts/a b\" 'x y'z\t\"open"),
              (std::vector<std::string>{"fontDir", "/my fonts/a b", "x y", "z", "open"}));

    EngineConfig config;
    // Comments, blank lines, the wrong case and wrong argument counts sit before the valid lines,
    // whose values are checked below.
    const char* lines[] = {
        "# textEncoding Commented",
        "",
        "   ",
        "TextEncoding WrongCase",
        "textEncoding",
        "textEncoding Too Many",
        "textEOL windows",
        "errQuiet maybe",
        "fontpath /usr/fonts",
        "fontmap a b",
        "unknownCommand x",
        "fontDir \"/font dir/with blank\"",
        "displayFontT1 Foo /fonts/foo.pfb",
        "displayFontTT Times-Roman /fonts/times.ttf",
        "displayCIDFontX Adobe-Japan1 -*-mincho-%s-* ISO-2022-JP",
        "textEOL unix",
        "errQuiet yes",
        "mapNumericCharNames no",
        "psPaperSize 595 842",
    };
    for (const char* line : lines)
        config.parseLine(line);
    // "TextEncoding", a bare "textEncoding" and "textEncoding Too Many" all left the built-in
    // value in place.
    EXPECT_EQ(config.textEncoding(), "Latin1");
    EXPECT_EQ(config.textEOL(), "unix");
    EXPECT_TRUE(config.errQuiet());
    EXPECT_FALSE(config.mapNumericCharNames());
    // Only the quoted fontDir is listed, with its blanks kept, so "fontpath /usr/fonts" added no
    // folder.
    EXPECT_EQ(config.fontDirs(), std::vector<std::string>{"/font dir/with blank"});
    ASSERT_TRUE(config.displayFont("Foo"));
    EXPECT_EQ(config.displayFont("Foo")->kind, DisplayFontKind::Type1);
    EXPECT_EQ(config.displayFont("Times-Roman")->pattern, "/fonts/times.ttf");
    EXPECT_EQ(config.displayCidFont("Adobe-Japan1")->encoding, "ISO-2022-JP");
    // psPaperSize is not given a setting of its own here; it is kept by name with its arguments as
    // a list.
    EXPECT_EQ(config.storedCommands().at("psPaperSize"), (std::vector<std::string>{"595", "842"}));
}

// A default-built config already maps the 14 standard font names to X fonts with a "%s" pattern,
// and knows the resident Unicode maps.
TEST(EngineConfigLines, BuiltInDisplayFonts) {
    const EngineConfig config;
    for (const char* name :
         {"Courier", "Courier-Bold", "Courier-BoldOblique", "Courier-Oblique", "Helvetica", "Helvetica-Bold",
          "Helvetica-BoldOblique", "Helvetica-Oblique", "Symbol", "Times-Bold", "Times-BoldItalic",
          "Times-Italic", "Times-Roman", "ZapfDingbats"}) {
        const DisplayFontEntry* entry = config.displayFont(name);
        ASSERT_TRUE(entry) << name;
        EXPECT_EQ(entry->kind, DisplayFontKind::X);
        EXPECT_NE(entry->pattern.find("%s"), std::string::npos);
    }
    EXPECT_EQ(config.displayFont("Courier")->encoding, "Latin1");
    EXPECT_EQ(config.displayFont("Symbol")->encoding, "Symbol");
    EXPECT_EQ(config.displayFont("ZapfDingbats")->encoding, "ZapfDingbats");
    EXPECT_FALSE(config.displayFont("Arial"));
    for (const char* map : {"Latin1", "ASCII7", "Symbol", "ZapfDingbats", "UTF-8"})
        EXPECT_TRUE(config.isResidentUnicodeMap(map)) << map;
}

TEST_F(EngineConfigTest, LongLinesAreReadInPieces) {
    // 510 characters make a piece; the rest of the line is a line of its own.
    writeFile(programFile("config.lst"), "#" + std::string(509, 'x') + "textEncoding Piece\n");
    EngineConfig config;
    // The '#' plus 509 x's fill the first 510-character piece exactly, so "textEncoding Piece"
    // begins the next piece and is parsed rather than swallowed by the comment.
    ASSERT_TRUE(config.load("config.lst"));
    EXPECT_EQ(config.textEncoding(), "Piece");
}

TEST_F(EngineConfigTest, NamedFilesAreFoundThroughTheResourceFolders) {
    writeFile(programFile("Resource/CMap/90ms-RKSJ-H"), "cmap data\n");
    // "0041 Aglyph" maps, "1F600 smile" is cut to 16 bits, "zz bad" is not hex and "263A" has no
    // name.
    writeFile(programFile("Resource/names.txt"), "0041 Aglyph\n1F600 smile\nzz bad\n263A\n");
    writeFile(programFile("config.lst"), "cMapDir Adobe-Japan1 /no/such/folder\n"
                                         "nameToUnicode /elsewhere/names.txt\n"
                                         "cidToUnicode Adobe-Japan1 /missing/Adobe-Japan1.cidToUnicode\n");
    EngineConfig config;
    ASSERT_TRUE(config.load("config.lst"));
    // The cMapDir folder does not exist, yet the file is found under Resource/CMap beside the
    // program.
    EXPECT_EQ(contentOf(config.openCMapFile("Adobe-Japan1", "90ms-RKSJ-H")), "cmap data\n");
    // The file exists under Resource/CMap, but Adobe-GB1 has no cMapDir entry, so nothing is
    // opened.
    EXPECT_EQ(contentOf(config.openCMapFile("Adobe-GB1", "90ms-RKSJ-H")), "<none>") << "no entry, no look-up";
    writeFile(programFile("elsewhere/secret.txt"), "not a CMap\n");
    // Resource/CMap/../../elsewhere/secret.txt would resolve to programHome/elsewhere/secret.txt,
    // a real file outside the CMap folder.
    config.parseLine("cMapDir Adobe-Korea1 " + programFile("Resource/CMap"));
    EXPECT_EQ(contentOf(config.openCMapFile("Adobe-Korea1", "../../elsewhere/secret.txt")), "<none>")
        << "a name from a document stays inside the CMap folders";
    // The listed path is missing and no fallback copy was written.
    EXPECT_EQ(contentOf(config.openCidToUnicodeFile("Adobe-Japan1")), "<none>");
    EXPECT_EQ(config.nameToUnicode("Aglyph"), 0x41);
    // 0x1F600 & 0xFFFF = 0xF600.
    EXPECT_EQ(config.nameToUnicode("smile"), 0xF600) << "only the low 16 bits are kept";
    EXPECT_FALSE(config.nameToUnicode("bad"));
}

} // namespace
} // namespace quillon
