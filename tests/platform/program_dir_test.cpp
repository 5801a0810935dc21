/*
 * Checks where the program finds its data and helper programs, and where it writes its own files.
 * programLayoutOf maps the folder a module sits in to a data folder and a helper folder.
 * QUILLON_HOME puts both in the one folder it names. The written and edited file functions choose
 * between the program folder and a user folder, depending on whether the program folder can be
 * used.
 */
#include "platform/program_dir.h"
#include "platform/program_writes.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon {
namespace {

namespace fs = std::filesystem;

TEST(ProgramLayout, InstalledModulesFindDataAndHelpersFromTheirPrefix) {
    test::TempDir root;
    const std::string installed = root.path() + "/usr/";
    // The installed tree has the program's data folder under its prefix, while the build tree has
    // only an unrelated folder beside its bin.
    fs::create_directories(installed + QUILLON_INSTALL_DATADIR "/quillon");
    fs::create_directories(root.file("build/bin"));
    fs::create_directories(root.file("build/share/other"));
    const std::string data = installed + QUILLON_INSTALL_DATADIR "/quillon/";
    const std::string helpers = installed + QUILLON_INSTALL_LIBEXECDIR "/quillon/";
    struct Case {
        std::string moduleDirectory;
        ProgramLayout expected;
    };
    // Each folder an installed module can sit in leads back to the same prefix's data and helper
    // folders, with or without a trailing slash. Any other folder gives itself, ending in a slash,
    // for both.
    const Case cases[] = {
        {installed + QUILLON_INSTALL_BINDIR, {data, helpers}},
        {installed + QUILLON_INSTALL_BINDIR "/", {data, helpers}},
        {installed + QUILLON_INSTALL_LIBDIR, {data, helpers}},
        {installed + QUILLON_INSTALL_LIBEXECDIR "/quillon", {data, helpers}},
        // A build folder holds everything beside the program, though it is called bin.
        {root.file("build/bin"), {root.file("build/bin/"), root.file("build/bin/")}},
        // Only the folders an installation puts modules in lead to its data.
        {installed + "games", {installed + "games/", installed + "games/"}},
        {installed, {installed, installed}},
    };
    for (const Case& c : cases) {
        const ProgramLayout layout = programLayoutOf(c.moduleDirectory);
        EXPECT_EQ(layout.dataDirectory, c.expected.dataDirectory) << c.moduleDirectory;
        EXPECT_EQ(layout.helperDirectory, c.expected.helperDirectory) << c.moduleDirectory;
    }
}

TEST(ProgramLayout, ProgramHomeHoldsDataAndHelpers) {
    test::ScopedEnv home("QUILLON_HOME", "/opt/quillon");
    // With QUILLON_HOME set, that folder with a slash added holds the program's files and its
    // helper programs alike.
    EXPECT_EQ(programDirectory(), "/opt/quillon/");
    EXPECT_EQ(programFile("config.ini"), "/opt/quillon/config.ini");
    EXPECT_EQ(helperProgramFile("jpeg"), "/opt/quillon/jpeg");
}

TEST(ProgramWrites, AWritableProgramFolderKeepsItsFiles) {
    test::IsolatedUser user;
    test::TempDir userFolder;
    test::writeFile(user.programHome() + "/config.ini", "[Quilldoc]\r\n");
    for (const std::string& path : {writtenProgramFile("outlines.txt", userFolder.path()),
                                    editedProgramFileToRead("config.ini", userFolder.path()),
                                    editedProgramFileToWrite("config.ini", userFolder.path())})
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(user.programHome())) << path;
    EXPECT_TRUE(fs::is_empty(userFolder.path())) << "nothing is copied into the user's folder";
}

TEST(ProgramWrites, AMissingProgramFolderSendsWritesToTheUsersFolder) {
    test::TempDir root;
    test::ScopedEnv home("QUILLON_HOME", root.file("not-there"));
    const std::string userFolder = root.file("user/quillon");
    EXPECT_EQ(writtenProgramFile("outlines.txt", userFolder), userFolder + "/outlines.txt");
    EXPECT_TRUE(fs::is_directory(userFolder));
    // The user's folder is made on demand and only its owner may use it.
    EXPECT_EQ(fs::status(userFolder).permissions() & fs::perms::all, fs::perms::owner_all);
    // Until the user has a copy, an edited file is read from the program folder but written to the
    // user's folder.
    EXPECT_EQ(editedProgramFileToRead("config.ini", userFolder), root.file("not-there/config.ini"));
    EXPECT_EQ(editedProgramFileToWrite("config.ini", userFolder), userFolder + "/config.ini");
    test::writeFile(userFolder + "/config.ini", "[Quilldoc]\r\n");
    EXPECT_EQ(editedProgramFileToRead("config.ini", userFolder), userFolder + "/config.ini")
        << "once the user has a copy, it is the one read";

    // A plain file in the way keeps the user's folder from being made, and both writing functions
    // then give an empty path.
    test::writeFile(root.file("plain-file"), "");
    EXPECT_EQ(writtenProgramFile("outlines.txt", root.file("plain-file/sub")), "");
    EXPECT_EQ(editedProgramFileToWrite("config.ini", root.file("plain-file/sub")), "");
}

} // namespace
} // namespace quillon
