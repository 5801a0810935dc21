/*
 * Tests the command-line layer: the usage text and option table, the version check, left-to-right
 * parsing into values, how output paths are derived, and how parsed values are written to settings
 * and turned into a conversion job. Most tests feed argument vectors to parseCommandLine or
 * asksForVersion and compare fields of the result. The settings test runs under
 * test::IsolatedUser, so its writes go to a store of its own. Later cases in that test depend on
 * what earlier applyCommandLine calls stored.
 */
#include "app/command_line.h"

#include "settings/settings.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, UsageTextHasItsTwentyThreeLines) {
    const std::string usage = kUsageText;
    std::size_t lines = 0;
    // Searches from pos and steps past each match by 2, so only CR LF pairs are counted and a lone
    // "\n" is not; 23 pairs with a CR LF at the very end means every line is terminated.
    for (std::size_t pos = 0; (pos = usage.find("\r\n", pos)) != std::string::npos; pos += 2)
        ++lines;
    EXPECT_EQ(lines, 23u);
    EXPECT_TRUE(usage.ends_with("-o /home/anna/a.htm\r\n"));
    EXPECT_NE(usage.find("\r\n\r\nFor example: \r\n       quillon -q -f 5"), std::string::npos);
    // The option table is checked apart from the text: it holds 17 entries.
    EXPECT_EQ(CommandLineOptions().size(), 17u);
}

TEST(CommandLine, VersionIsAskedForBeforeTheEndOfOptions) {
    // The matching is exact and case-sensitive: "-version" and "--Version" do not count. Anything
    // after "--" is no longer an option, so {"--", "--version"} gives false.
    const std::pair<Args, bool> cases[] = {
        {{"--version"}, true},
        {{"-q", "-m", "--version", "-i", "a.pdf"}, true},
        {{"--", "--version"}, false},
        {{"-i", "--version"}, true}, // never a file name: no file is converted either way
        {{"-version"}, false},
        {{"--Version"}, false},
        {{}, false},
    };
    for (const auto& [args, expected] : cases)
        EXPECT_EQ(asksForVersion(args), expected) << (args.empty() ? "" : args.back());
    EXPECT_TRUE(versionText().starts_with("Quillon 1.6\nPoppler 22.12"));
    EXPECT_TRUE(versionText().ends_with("\n"));
}

TEST(CommandLine, ParsesOptionsLeftToRight) {
    struct Case {
        Args args;
        bool ok;
        bool help;
        // quality -1 means no -j was given, and lastPage 100000 is the default when -l is absent.
        int first, last, quality;
        bool quit;
    };
    // Read row by row: a value may carry a leading "+", and "-l -2" takes -2 as a value, not an
    // option. The unknown "-x" is skipped while "-q" still counts. In {"-f", "3x", "-q"}, ok is
    // false yet quit is true, so parsing goes on past a bad value. A "--" stops option parsing, so
    // the 99 before it stays. "99999999999" comes out as 2147483647, the largest int.
    const Case cases[] = {
        {{}, true, false, 0, 100000, -1, false},
        {{"-f", "3"}, true, false, 3, 100000, -1, false},
        {{"-f", "+3", "-l", "-2"}, true, false, 3, -2, -1, false},
        {{"-x", "-q"}, true, false, 0, 100000, -1, true},
        {{"-Q"}, true, false, 0, 100000, -1, false},
        {{"-f"}, false, false, 0, 100000, -1, false},
        {{"-f", "3x", "-q"}, false, false, 0, 100000, -1, true},
        {{"-j", "-q"}, false, false, 0, 100000, -1, true},
        {{"-j", "+"}, false, false, 0, 100000, -1, false},
        {{"--", "-q"}, true, false, 0, 100000, -1, false},
        {{"-j", "99", "--", "-j", "5"}, true, false, 0, 100000, 99, false},
        {{"-?"}, true, true, 0, 100000, -1, false},
        {{"-h", "-f", "2"}, true, true, 2, 100000, -1, false},
        {{"-f", "99999999999"}, true, false, 2147483647, 100000, -1, false},
        {{"a.pdf", "b.htm"}, true, false, 0, 100000, -1, false},
    };
    for (const auto& c : cases) {
        const auto parsed = parseCommandLine(c.args);
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        EXPECT_EQ(parsed.ok, c.ok) << line;
        EXPECT_EQ(parsed.values.help, c.help) << line;
        // showUsage is true whenever parsing failed or help was asked for; for example, "-f"
        // without a value shows the usage with help false.
        EXPECT_EQ(parsed.showUsage(), !c.ok || c.help) << line;
        EXPECT_EQ(parsed.values.firstPage, c.first) << line;
        EXPECT_EQ(parsed.values.lastPage, c.last) << line;
        EXPECT_EQ(parsed.values.jpegQuality, c.quality) << line;
        EXPECT_EQ(parsed.values.exitAfterConverting, c.quit) << line;
    }
}

TEST(CommandLine, TextOptionsTakeAnyValueAndKeepItsStart) {
    // The 150-character "-u" value is kept as its first 99 characters. "-w" takes the next word
    // "-q" as its value, so -q is not seen as an option here. A path with spaces stays one
    // argument.
    const auto parsed =
        parseCommandLine({"-u", std::string(150, 'p'), "-w", "-q", "-i", "/my files/a b.pdf"});
    EXPECT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.values.userPassword, std::string(99, 'p'));
    EXPECT_EQ(parsed.values.ownerPassword, "-q");
    EXPECT_FALSE(parsed.values.exitAfterConverting);
    EXPECT_EQ(parsed.values.inputFile, "/my files/a b.pdf");
    // A 300-character directory checks that file names, unlike passwords, keep their full length.
    const std::string longPath = "/" + std::string(300, 'd') + "/a.pdf";
    EXPECT_EQ(parseCommandLine({"-i", longPath}).values.inputFile, longPath) << "file names are never cut";
}

TEST(CommandLine, OutputPathOfTheJob) {
    // Only the last extension is dropped before "/index.htm" is appended: "archive.v2.pdf" becomes
    // "archive.v2/". A trailing slash or a name with no extension is used as the folder itself.
    const std::pair<const char*, const char*> cases[] = {
        {"/a.pdf", "/a/index.htm"},
        {"/a.htm", "/a/index.htm"},
        {"/my files/a b.pdf", "/my files/a b/index.htm"},
        {"out/", "out/index.htm"},
        {"noext", "noext/index.htm"},
        {"/x/archive.v2.pdf", "/x/archive.v2/index.htm"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(outputIndexPath(name), expected) << name;
}

TEST(CommandLine, OptionsAreStoredAsSettings) {
    // Scopes every settings read and write in this test to an isolated user, so stored values
    // start fresh and do not leak out.
    test::IsolatedUser user;
    using namespace settings;
    // Values are set up first so the "-x" run shows which ones a start with options overwrites:
    // one-page mode and pictures are reset, while the JPEG quality keeps its 60.
    write(GenerateInOneHtmlPage, true);
    write(RemovePics, true);
    write(JpgQuality, 60);

    // Only the values written in every case, and nothing queued.
    EXPECT_FALSE(applyCommandLine(parseCommandLine({"-x"}).values));
    EXPECT_FALSE(read(GenerateInOneHtmlPage)) << "a start with options switches one-page mode off";
    EXPECT_FALSE(read(RemovePics));
    EXPECT_EQ(read(JpgQuality), 60);
    EXPECT_EQ(read(PageRangeType), 0);
    EXPECT_EQ(read(Zoom), 100);

    struct Case {
        Args args;
        int quality, zoom, charSpaces;
    };
    // Out-of-range values are not stored as given. The -j values 100 and 0 leave the earlier 60,
    // zoom 49 and 201 come out as 100, and -b 60 and -1 come out as 50. The boundary values 99, 1,
    // 50, 200 and 0 are stored as given.
    const Case cases[] = {
        {{"-j", "100", "-z", "49", "-b", "60"}, 60, 100, 50},
        {{"-j", "0", "-z", "201", "-b", "-1"}, 60, 100, 50},
        {{"-j", "99", "-z", "200", "-b", "0"}, 99, 200, 0},
        {{"-j", "1", "-z", "50", "-b", "50"}, 1, 50, 50},
    };
    for (const auto& c : cases) {
        applyCommandLine(parseCommandLine(c.args).values);
        EXPECT_EQ(read(JpgQuality), c.quality) << c.args[1];
        EXPECT_EQ(read(Zoom), c.zoom) << c.args[3];
        EXPECT_EQ(read(CharSpaces), c.charSpaces) << c.args[5];
    }

    // -l 8 with no -f stores range type 1 from 0 to 8. An empty "-w" value stores an empty owner
    // password. -c turns one-page mode back on.
    applyCommandLine(parseCommandLine({"-l", "8", "-u", "userpw", "-w", "", "-g", "-c"}).values);
    EXPECT_EQ(read(PageRangeType), 1);
    EXPECT_EQ(read(PageFrom), 0) << "-l alone stores a range from 0";
    EXPECT_EQ(read(PageTo), 8);
    EXPECT_EQ(read(UserPassword), "userpw");
    EXPECT_EQ(read(OwnerPassword), "");
    EXPECT_TRUE(read(Grayscale));
    EXPECT_TRUE(read(GenerateInOneHtmlPage));

    // With -i, applyCommandLine returns a job; "-o /out/site.htm" becomes the folder "site" with
    // index.htm, the same rule outputIndexPath follows.
    const auto job =
        applyCommandLine(parseCommandLine({"-q", "-i", "/in/a.pdf", "-o", "/out/site.htm"}).values);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->pdfPath, "/in/a.pdf");
    EXPECT_EQ(job->htmlPath, "/out/site/index.htm");
    EXPECT_FALSE(applyCommandLine(parseCommandLine({"-o", "/out/site.htm"}).values)) << "-o without -i";
}

} // namespace
} // namespace quillon
