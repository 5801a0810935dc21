/*
 * Checks that splitPath breaks a path into drive, folder, name and extension, with the drive
 * always empty here. The folder keeps its trailing slash, a dot inside a folder name is ignored,
 * only the last dot in the name starts the extension, and a name that begins with a dot is all
 * extension.
 */
#include "platform/path_split.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

struct SplitCase {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
};

TEST(SplitPath, SplitsLikeTheWindowsRuntime) {
    const SplitCase cases[] = {
        {"/out/pg_0003.htm", "/out/", "pg_0003", ".htm"},
        {"/out/doc.v2/file", "/out/doc.v2/", "file", ""},
        {"archive.tar.gz", "", "archive.tar", ".gz"},
        {"/home/user/.bashrc", "/home/user/", "", ".bashrc"},
        {"/out/", "/out/", "", ""},
        {"", "", "", ""},
        {"/a b/c d.pdf", "/a b/", "c d", ".pdf"},
    };
    for (const auto& c : cases) {
        const PathParts parts = splitPath(c.path);
        EXPECT_EQ(parts.drive, "") << c.path;
        EXPECT_EQ(parts.dir, c.dir) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.ext, c.ext) << c.path;
    }
    EXPECT_EQ(directoryOf("/out/index.htm"), "/out/");
}

} // namespace
} // namespace quillon
