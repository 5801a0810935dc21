/*
 * Checks the file helpers. copyMatchingFiles copies the regular files of one folder whose names
 * match any of several wildcard patterns. matchingFiles lists the matching names. moveToTrash and
 * trashFiles move files into the trash below XDG_DATA_HOME. Each test works in test::TempDir
 * folders, and the trash tests point XDG_DATA_HOME at one of them through test::ScopedEnv. The
 * count copyMatchingFiles returns includes files left in place because they already hold the same
 * bytes, but it is zero when source and target are the same folder.
 */
#include "platform/file_operations.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

TEST(FileOperations, CopiesTheMatchingFilesAndReplacesOldOnes) {
    test::TempDir source, target;
    for (const char* name : {"pg_nav.htm", "pg_page.gif", "pg_notes.txt", "index.htm"})
        writeFile(source.file(name), name);
    // A folder whose name matches a pattern is still not copied.
    fs::create_directory(source.file("pg_folder.htm"));
    writeFile(target.file("pg_nav.htm"), "old");

    // Two of the four files match; pg_notes.txt matches only the prefix and index.htm matches
    // neither pattern.
    EXPECT_EQ(copyMatchingFiles(source.path(), {"pg_*.gif", "pg_*.htm"}, target.path()), 2);
    EXPECT_EQ(readFile(target.file("pg_nav.htm")), "pg_nav.htm");
    EXPECT_EQ(readFile(target.file("pg_page.gif")), "pg_page.gif");
    EXPECT_FALSE(fs::exists(target.file("pg_notes.txt")));
    EXPECT_FALSE(fs::exists(target.file("index.htm")));
    EXPECT_FALSE(fs::exists(target.file("pg_folder.htm"))) << "folders are not copied";

    // Copying again keeps the files that hold the same bytes and replaces the others, and a link
    // in the target folder, even to the same bytes, by a file of its own.
    const auto inode = [](const std::string& path) {
        struct stat st {};
        // lstat reports the entry itself rather than what a symlink points to, and a missing entry
        // reads as inode 0.
        return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    // "pg_nav.htX" is as long as "pg_nav.htm" and differs in one byte, so comparing by size alone
    // would keep the stale file.
    writeFile(target.file("pg_nav.htm"), "pg_nav.htX");
    fs::remove(target.file("pg_page.gif"));
    writeFile(target.file("elsewhere"), "pg_page.gif");
    fs::create_symlink(target.file("elsewhere"), target.file("pg_page.gif"));
    EXPECT_EQ(copyMatchingFiles(source.path(), {"pg_*.gif", "pg_*.htm"}, target.path()), 2);
    EXPECT_EQ(readFile(target.file("pg_nav.htm")), "pg_nav.htm");
    EXPECT_FALSE(fs::is_symlink(target.file("pg_page.gif")));
    EXPECT_EQ(readFile(target.file("pg_page.gif")), "pg_page.gif");
    const ino_t copied = inode(target.file("pg_page.gif"));
    // The file is left in place here, yet the count still includes it.
    EXPECT_EQ(copyMatchingFiles(source.path(), {"pg_*.gif"}, target.path()), 1);
    EXPECT_EQ(inode(target.file("pg_page.gif")), copied) << "the same bytes are not copied again";

    // Copying a folder onto itself leaves its files as they are.
    EXPECT_EQ(copyMatchingFiles(source.path(), {"pg_*.htm"}, source.path()), 0);
    EXPECT_EQ(readFile(source.file("pg_nav.htm")), "pg_nav.htm");
}

TEST(FileOperations, TrashKeepsWhatItTakesRestorable) {
    test::TempDir data, work;
    test::ScopedEnv dataHome("XDG_DATA_HOME", data.path());
    // The folder name holds a space and a percent sign, so the Path line of the trash info must
    // encode them as %20 and %25.
    fs::create_directory(work.file("a b%"));
    writeFile(work.file("a b%/pg_1.htm"), "first");
    ASSERT_TRUE(moveToTrash(work.file("a b%/pg_1.htm")));
    writeFile(work.file("a b%/pg_1.htm"), "second");
    // A second file with the same name must not overwrite the first in the trash. It is stored
    // with a ".2" suffix, both in files and in info.
    ASSERT_TRUE(moveToTrash(work.file("a b%/pg_1.htm")));

    EXPECT_FALSE(fs::exists(work.file("a b%/pg_1.htm")));
    EXPECT_EQ(readFile(data.file("Trash/files/pg_1.htm")), "first");
    EXPECT_EQ(readFile(data.file("Trash/files/pg_1.htm.2")), "second");
    const std::string info = readFile(data.file("Trash/info/pg_1.htm.2.trashinfo"));
    // rfind from position 0 checks that the info text begins with the header and the Path key.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
    EXPECT_NE(info.find("/a%20b%25/pg_1.htm\n"), std::string::npos) << info;
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos) << info;

    // A missing file gives false.
    EXPECT_FALSE(moveToTrash(work.file("missing.htm")));
}

TEST(FileOperations, TrashesOnlyTheMatchingFiles) {
    test::TempDir data, work;
    test::ScopedEnv dataHome("XDG_DATA_HOME", data.path());
    for (const char* name : {"pg_0001.htm", "pg_index.htm", "index.htm", "pg_0001.jpg"})
        writeFile(work.file(name), name);
    EXPECT_EQ(matchingFiles(work.path(), "pg_*.htm"),
              (std::vector<std::string>{"pg_0001.htm", "pg_index.htm"}));
    // trashFiles takes names relative to the folder and returns how many it moved.
    EXPECT_EQ(trashFiles(work.path(), matchingFiles(work.path(), "pg_*.htm")), 2);
    EXPECT_TRUE(matchingFiles(work.path(), "pg_*.htm").empty());
    EXPECT_TRUE(fs::exists(work.file("index.htm")));
    EXPECT_TRUE(fs::exists(work.file("pg_0001.jpg")));
}

TEST(FileOperations, WhatTheTrashRefusesStays) {
    test::TempDir data, work;
    writeFile(data.file("not-a-folder"), "");
    // XDG_DATA_HOME names a plain file, so no trash folder can exist below it.
    test::ScopedEnv dataHome("XDG_DATA_HOME", data.file("not-a-folder"));
    writeFile(work.file("pg_0001.htm"), "only copy");
    fs::create_directory(work.file("pg_0002.htm"));
    // None of the three names is trashed, whether it is a file, a folder or absent, and the files
    // that exist stay where they were.
    EXPECT_EQ(trashFiles(work.path(), {"pg_0001.htm", "pg_0002.htm", "pg_0003.htm"}), 0);
    EXPECT_EQ(readFile(work.file("pg_0001.htm")), "only copy");
    EXPECT_TRUE(fs::is_directory(work.file("pg_0002.htm")));
}

} // namespace
} // namespace quillon
