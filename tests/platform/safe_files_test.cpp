/*
 * Checks the output writers: replacing a file's contents, copying one file over another, streaming
 * into a replacement, and appending. The writers must leave planted links and other names of a
 * hard-linked file unchanged and leave no temporary file behind. Each counts its bytes against the
 * innermost budget and refuses a write that would pass it. New files get their permissions from
 * the umask, and reading is limited to regular files without ever blocking.
 */
#include "platform/safe_files.h"
#include "platform/written_bytes.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Whatever someone planted under the name of a file we write keeps what it points to unchanged,
// and the name ends up as a regular file of ours holding what we wrote.
TEST(SafeFiles, PlantedLinksAreReplacedNeverWrittenThrough) {
    struct Case {
        const char* what;
        std::function<bool(const std::string& path)> write;
        std::string expected; // the file at path afterwards, "" when the write must be refused
    };
    test::TempDir source;
    writeFile(source.file("support.htm"), "support");
    // Replacing, copying and streaming must put a new regular file where the link was, while
    // appending must refuse and leave both the link and its target alone.
    const Case cases[] = {
        {"replacing", [](const std::string& path) { return replaceFileWith(path, "ours"); }, "ours"},
        {"copying",
         [&](const std::string& path) { return copyFileReplacing(source.file("support.htm"), path); },
         "support"},
        {"streaming",
         [](const std::string& path) {
             // Writing goes into the object's file, and the write only counts if commit succeeds
             // as well.
             ReplacementFile file(path);
             return file.file() && std::fputs("streamed", file.file()) >= 0 && file.commit();
         },
         "streamed"},
        {"appending", [](const std::string& path) { return appendToFile(path, "more"); }, ""},
    };
    for (const auto& c : cases) {
        // Each writer meets a link to an existing file and a link to a file not yet there, each
        // time in fresh folders.
        for (const bool dangling : {false, true}) {
            test::TempDir site, elsewhere;
            const std::string victim = elsewhere.file("victim.txt");
            if (!dangling)
                writeFile(victim, "precious");
            fs::create_symlink(victim, site.file("pg_0001.htm"));
            const bool written = c.write(site.file("pg_0001.htm"));
            const std::string where = std::string(c.what) + (dangling ? ", dangling link" : ", link");
            EXPECT_EQ(written, !c.expected.empty()) << where;
            if (dangling)
                EXPECT_FALSE(fs::exists(victim)) << where << ": nothing may be made through the link";
            else
                EXPECT_EQ(readFile(victim), "precious") << where;
            if (!c.expected.empty()) {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(site.file("pg_0001.htm")))) << where;
                EXPECT_EQ(readFile(site.file("pg_0001.htm")), c.expected) << where;
            }
            // Exactly one entry remains, either the new regular file or the link left untouched by
            // a refused write.
            EXPECT_EQ(std::distance(fs::directory_iterator(site.path()), fs::directory_iterator()), 1)
                << where << ": no temporary file is left behind";
        }
    }
}

TEST(SafeFiles, AppendingGrowsOnlyThisName) {
    test::TempDir site;
    EXPECT_TRUE(appendToFile(site.file("index.htm"), "a"));
    EXPECT_TRUE(appendToFile(site.file("index.htm"), "b"));
    EXPECT_EQ(readFile(site.file("index.htm")), "ab");

    // A hard link shares the file itself: the other name must keep its bytes.
    writeFile(site.file("other.htm"), "theirs");
    fs::remove(site.file("index.htm"));
    // index.htm becomes a second name of other.htm, so both share one file.
    fs::create_hard_link(site.file("other.htm"), site.file("index.htm"));
    // The append turns index.htm into a file of its own holding the shared bytes plus the new
    // ones, so other.htm keeps its six bytes.
    EXPECT_TRUE(appendToFile(site.file("index.htm"), "+ours"));
    EXPECT_EQ(readFile(site.file("other.htm")), "theirs");
    EXPECT_EQ(readFile(site.file("index.htm")), "theirs+ours");
}

// Every writer counts against the budget in force; a write that would pass it leaves the file as it was.
TEST(SafeFiles, WritesStopAtTheBudgetInForce) {
    test::TempDir site;
    writeFile(site.file("support.htm"), std::string(30, 's'));
    {
        // 40 bytes replaced, 20 appended and 30 copied make 90 used, so the 11-byte replacement
        // below would reach 101 and is refused.
        WrittenBytesBudget budget(100);
        EXPECT_TRUE(replaceFileWith(site.file("a.htm"), std::string(40, 'a')));
        EXPECT_TRUE(appendToFile(site.file("a.htm"), std::string(20, 'b')));
        EXPECT_TRUE(copyFileReplacing(site.file("support.htm"), site.file("copy.htm")));
        EXPECT_FALSE(writtenBytesLimitReached());
        EXPECT_FALSE(replaceFileWith(site.file("a.htm"), std::string(11, 'c'))) << "90 of 100 bytes are used";
        EXPECT_TRUE(writtenBytesLimitReached());
        // After the refusal an append fails too, and a.htm keeps its 60 bytes.
        EXPECT_FALSE(appendToFile(site.file("a.htm"), std::string(11, 'd')));
        EXPECT_EQ(readFile(site.file("a.htm")), std::string(40, 'a') + std::string(20, 'b'));
        {
            // While the inner budget exists it is the one counted, so 500 bytes pass although the
            // outer budget is spent.
            WrittenBytesBudget inner(1000); // a second document opened: its budget counts
            EXPECT_TRUE(replaceFileWith(site.file("b.htm"), std::string(500, 'e')));
        }
        // Giving back 40 brings the outer count from 90 to 50, so 50 more reach exactly 100 and
        // are allowed.
        returnWrittenBytes(40);
        EXPECT_TRUE(replaceFileWith(site.file("c.htm"), std::string(50, 'f'))) << "given back by a file gone";
    }
    // With no budget left in force the flag is clear and writes have no limit.
    EXPECT_FALSE(writtenBytesLimitReached());
    EXPECT_TRUE(replaceFileWith(site.file("a.htm"), std::string(1000, 'g'))) << "no budget, no limit";
}

TEST(SafeFiles, NewFilesGetTheUsualPermissions) {
    test::TempDir site;
    // With umask 022, a new file gets read-write for its owner and read-only for everyone else.
    const mode_t old = ::umask(022);
    ASSERT_TRUE(replaceFileWith(site.file("page.htm"), "x"));
    ::umask(old);
    EXPECT_EQ(fs::status(site.file("page.htm")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

TEST(SafeFiles, OnlyRegularFilesAreReadAndNothingWaits) {
    test::TempDir dir;
    writeFile(dir.file("plain"), "text");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder"));
    // A FIFO with no writer would block an open for reading, /dev/zero never ends, a folder holds
    // no file bytes and the missing name cannot be opened. Each must give null and leave no copy
    // behind.
    const std::string cases[] = {dir.file("fifo"), dir.file("folder"), "/dev/zero", dir.file("missing")};
    for (const auto& path : cases) {
        std::FILE* file = openRegularFileForReading(path);
        EXPECT_EQ(file, nullptr) << path;
        if (file)
            std::fclose(file);
        EXPECT_FALSE(copyFileReplacing(path, dir.file("copy"))) << path;
        EXPECT_FALSE(fs::exists(dir.file("copy"))) << path;
    }
    std::FILE* file = openRegularFileForReading(dir.file("plain"));
    ASSERT_NE(file, nullptr);
    char text[8] = {};
    // The plain file gives its four bytes even though eight were asked for.
    EXPECT_EQ(std::fread(text, 1, sizeof text, file), 4u);
    std::fclose(file);
}

} // namespace
} // namespace quillon
