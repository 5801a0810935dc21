/*
 * Checks reading and writing INI files as the profile functions treat them. Section and key names
 * match regardless of case, but spaces count. Values are trimmed unless quoted. A write rewrites
 * the whole file with CRLF line ends and keeps comments and other keys. IniFile parses the file
 * again when it has changed. IniWriteBatch holds its own thread's writes until it ends or commits,
 * then writes each file once, and reads on that thread, including through IniSnapshot, see the
 * pending values. Writes that would add or split lines are refused, and unusable files give the
 * defaults.
 */
#include "platform/ini_file.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace quillon {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(ProfileInt, TakesTheLeadingNumberOfTheValue) {
    // Hex takes 0x or 0X, and 0b and 0o are read too. A leading zero alone stays decimal, so 08 is
    // 8. 4294967295 is 2^32 - 1, and those 32 bits read as a signed int give -1.
    const std::pair<const char*, int> cases[] = {
        {"42", 42},
        {"  7 ", 7},
        {"-5", -5},
        {"+3", 3},
        {"12abc", 12},
        {"abc", 0},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0b101", 5},
        {"0o17", 15},
        {"08", 8},
        {"4294967295", -1},
        {"16777215", 16777215},
        {"- 4", 0},
        {"1 2", 1},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseProfileInt(text), expected) << text;
}

TEST(IniFile, ReadsValuesAsTheProfileFunctionsDo) {
    TempDir dir;
    // "zoom ratio" matches [Zoom Ratio] but not [zoomratio], because case is ignored while the
    // space counts.
    writeFile(dir.file("a.ini"), "; comment\r\n[Zoom Ratio]\r\nZoom = 150 \r\nempty=\r\n"
                                 "quoted=\"  spaced  \"\r\n[zoomratio]\r\nZoom=1\r\n[Other]\r\nZoom=99\r\n");
    const IniFile ini(dir.file("a.ini"));
    EXPECT_EQ(ini.getInt("zoom ratio", "ZOOM", 100), 150);
    EXPECT_EQ(ini.getInt("Zoom Ratio", "empty", 100), 100) << "an empty value reads as missing";
    // getString returns the empty value rather than the default, while getInt above treats the
    // same value as missing.
    EXPECT_EQ(ini.getString("Zoom Ratio", "empty", "def"), "");
    EXPECT_EQ(ini.getString("Zoom Ratio", "quoted", ""), "  spaced  ");
    EXPECT_EQ(ini.getInt("Missing", "Zoom", 100), 100);
    EXPECT_EQ(ini.getInt("Other", "Zoom", 0), 99);
    // With a final argument of 1, only one character of the value 99 comes back.
    EXPECT_EQ(ini.getString("Other", "Zoom", "", 1), "9");
    EXPECT_EQ(IniFile(dir.file("none.ini")).getString("Other", "Zoom", "fallback"), "fallback");
}

TEST(IniFile, WritesReplaceOneKeyAndKeepTheRest) {
    TempDir dir;
    const std::string path = dir.file("b.ini");
    writeFile(path, "; keep me\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    const IniFile ini(path);
    EXPECT_TRUE(ini.writeString("a", "X", "10"));
    EXPECT_TRUE(ini.writeString("A", "new", "n"));
    EXPECT_TRUE(ini.writeString("C", "w", "4"));
    EXPECT_TRUE(ini.writeString("B", "z", std::nullopt));
    // Every line ends in CRLF. X takes the spelling of the write. The new key goes just before the
    // next section header, after the blank line. Removing z leaves its [B] header, and the new
    // section [C] is appended at the end.
    EXPECT_EQ(readFile(path), "; keep me\r\n[A]\r\nX=10\r\ny=2\r\n\r\nnew=n\r\n[B]\r\n[C]\r\nw=4\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file left";
}

// A value, key or section that would end its line early or pose as another key is refused, and the
// file keeps every line it had.
TEST(IniFile, WritesThatWouldAddLinesAreRefused) {
    TempDir dir;
    const std::string path = dir.file("d.ini");
    const std::string before = "[ZoomRatio]\r\nZoom=100\r\n";
    writeFile(path, before);
    const IniFile ini(path);
    struct Case {
        const char* what;
        std::string section, key, value;
    };
    // Each case would slip an extra line or key into the file. The batch run checks that the write
    // is refused at once and not only when the batch commits.
    const Case cases[] = {
        {"line feed in a folder name", "FilePath", "LastOpenPath", "/home/a\n[ZoomRatio]\nZoom=999"},
        {"carriage return", "FilePath", "LastOpenPath", "/home/a\rZoom=999"},
        {"zero byte", "FilePath", "LastOpenPath", std::string("/home/a\0b", 9)},
        {"line feed in the key", "ZoomRatio", "Zoom=1\nOther", "2"},
        {"equals sign in the key", "ZoomRatio", "Zoom=999;", "1"},
        {"line feed in the section", "A\n[ZoomRatio", "Zoom", "999"},
        {"closing bracket in the section", "ZoomRatio]x", "Zoom", "999"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ini.writeString(c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(readFile(path), before) << c.what;
        {
            IniWriteBatch batch;
            EXPECT_FALSE(ini.writeString(c.section, c.key, c.value)) << c.what << ", in a batch";
        }
        EXPECT_EQ(readFile(path), before) << c.what << ", in a batch";
    }
    EXPECT_EQ(ini.getInt("ZoomRatio", "Zoom", 0), 100);
    // Tabs, brackets, equals signs, semicolons and quotes inside a value are stored and read back
    // unchanged.
    EXPECT_TRUE(ini.writeString("FilePath", "LastOpenPath", "/home/a b\t=[x]; \"q\""))
        << "other characters are fine";
    EXPECT_EQ(ini.getString("FilePath", "LastOpenPath", ""), "/home/a b\t=[x]; \"q\"");
}

// A batch keeps the writes of its thread until it ends, shows them to that thread's reads, and
// writes each file once, as the single writes would have left it.
TEST(IniWriteBatch, WritesEachFileOnceWhenItEnds) {
    TempDir dir;
    const std::string path = dir.file("b.ini");
    writeFile(path, "[A]\nx=1\n");
    const IniFile ini(path);
    {
        IniWriteBatch batch;
        EXPECT_TRUE(ini.writeString("A", "x", "2"));
        EXPECT_TRUE(ini.writeString("B", "y", "3"));
        {
            IniWriteBatch inner; // adds to the outer batch
            EXPECT_TRUE(ini.writeString("B", "z", "4"));
        }
        EXPECT_EQ(readFile(path), "[A]\nx=1\n") << "nothing on disk yet";
        EXPECT_EQ(ini.getInt("a", "X", 0), 2);
        // An IniSnapshot made on this thread also sees the pending value.
        EXPECT_EQ(IniSnapshot(path).getInt("B", "z", 0), 4);
        int seenByOtherThread = 0;
        std::thread([&] { seenByOtherThread = ini.getInt("A", "x", 0); }).join();
        EXPECT_EQ(seenByOtherThread, 1) << "another thread reads the file as it is";
        // A second file written inside the same batch is also held until the batch ends.
        EXPECT_TRUE(IniFile(dir.file("other.ini")).writeString("S", "k", "v"));
    }
    // The file ends up in the CRLF form that the single writes would have produced.
    EXPECT_EQ(readFile(path), "[A]\r\nx=2\r\n[B]\r\ny=3\r\nz=4\r\n");
    EXPECT_EQ(readFile(dir.file("other.ini")), "[S]\r\nk=v\r\n");

    IniWriteBatch failing;
    // Inside a batch the write reports success even though the folder does not exist, because
    // nothing reaches the disk until commit.
    EXPECT_TRUE(IniFile(dir.file("no/such/folder.ini")).writeString("S", "k", "v"));
    EXPECT_FALSE(failing.commit()) << "the failure shows when the batch writes";
}

// Reads are served from the file parsed last only while it is unchanged.
TEST(IniFile, ReadsSeeEveryChangeOfTheFile) {
    TempDir dir;
    const std::string path = dir.file("c.ini");
    const IniFile ini(path);
    EXPECT_EQ(ini.getInt("A", "x", 7), 7) << "no file yet";
    writeFile(path, "[A]\nx=1\n");
    EXPECT_EQ(ini.getInt("A", "x", 7), 1) << "the file appeared";
    {
        // Truncating and rewriting keeps the same file, so the read after it must still notice the
        // new content.
        std::ofstream inPlace(path, std::ios::binary | std::ios::trunc); // same file, new content
        inPlace << "[A]\nx=22\n";
    }
    EXPECT_EQ(ini.getInt("A", "x", 7), 22) << "written in place";
    EXPECT_TRUE(ini.writeString("A", "x", "3"));
    EXPECT_EQ(ini.getInt("A", "x", 7), 3) << "replaced by a write";
    // Once the file is removed, reads fall back to the default again.
    std::filesystem::remove(path);
    EXPECT_EQ(ini.getString("A", "x", "gone"), "gone");
}

// Writing what the file already holds leaves the file as it is; a change replaces it.
TEST(IniFile, UnchangedWritesLeaveTheFileAlone) {
    TempDir dir;
    const IniFile ini(dir.file("same.ini"));
    ASSERT_TRUE(ini.writeString("S", "k", "v"));
    const auto inode = [&] {
        struct stat st {};
        return stat(ini.path().c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t written = inode();
    EXPECT_TRUE(ini.writeString("S", "k", "v"));
    EXPECT_EQ(inode(), written) << "not replaced";
    EXPECT_TRUE(ini.writeString("S", "k", "w"));
    EXPECT_NE(inode(), written) << "replaced";
    EXPECT_EQ(readFile(ini.path()), "[S]\r\nk=w\r\n");
}

TEST(IniFile, WriteCreatesThePrivateFileAndFailsWithoutFolder) {
    TempDir dir;
    const IniFile ini(dir.file("new.ini"));
    EXPECT_TRUE(ini.writeString("S", "k", "v"));
    EXPECT_EQ(readFile(ini.path()), "[S]\r\nk=v\r\n");
    struct stat st {};
    ASSERT_EQ(stat(ini.path().c_str(), &st), 0);
    // Only the owner may read and write the new file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(IniFile(dir.file("no/such/folder.ini")).writeString("S", "k", "v"));
}

TEST(IniFile, UnusableFilesGiveDefaults) {
    TempDir dir;
    // 7919 is odd, so i * 7919 % 256 runs through all 256 byte values in each 256 steps, zero
    // included; for example, i = 1 gives 239.
    std::string binary(4096, '\0');
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 7919 % 256);
    writeFile(dir.file("binary.ini"), binary);
    // A value a megabyte long, then a final megabyte of text with no line end: the reads below
    // must still fall back to their defaults.
    writeFile(dir.file("long.ini"), "[S]\nk=" + std::string(1 << 20, '9') + "\n" + std::string(1 << 20, 'x'));
    // A folder under the file's name cannot be read as a file.
    std::filesystem::create_directory(dir.file("folder.ini"));
    for (const char* name : {"binary.ini", "long.ini", "folder.ini"}) {
        const IniFile ini(dir.file(name));
        EXPECT_EQ(ini.getInt("ZoomRatio", "Zoom", 100), 100) << name;
        EXPECT_EQ(ini.getString("S", "other", "d"), "d") << name;
    }
}

} // namespace
} // namespace quillon
