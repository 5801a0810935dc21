#include "platform/process_runner.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace quillon {
namespace {

TEST(RunHiddenProcess, RunsTheWordsAsTheyAreAndGivesTheExitStatus) {
    test::TempDir dir;
    const std::string marker = dir.file("a b;$(x) \"q\"");
    // Were a shell involved, the blanks, quotes and $(...) would change what happens.
    EXPECT_EQ(RunHiddenProcess({"/usr/bin/touch", marker}), 0);
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_EQ(RunHiddenProcess({"/bin/sh", "-c", "exit 7"}), 7);
    EXPECT_EQ(RunHiddenProcess({"/bin/sh", "-c", "kill -TERM $$"}), 128 + 15);
    EXPECT_EQ(RunHiddenProcess({"/no/such/program"}), -1);
    EXPECT_EQ(RunHiddenProcess({}), -1);
    EXPECT_EQ(RunHiddenProcess({"touch", marker}), -1) << "programs are not looked up in PATH";
}

TEST(RunHiddenProcess, AmpersandDoesNotWaitAndBarIsDropped) {
    test::TempDir dir;
    EXPECT_EQ(RunHiddenProcess({"/bin/sh", "-c", "exit 3", "|"}), 3) << "a word of its own is left out";
    // The program waits for a file that only appears once the call has returned.
    const std::string go = dir.file("go"), done = dir.file("done");
    const std::string script =
        "i=0; while [ ! -e \"$0/go\" ]; do i=$((i+1)); [ $i -gt 400 ] && exit 1; sleep 0.05; "
        "done; touch \"$0/done\"";
    EXPECT_EQ(RunHiddenProcess({"/bin/sh", "-c", script, dir.path() + "&"}), 0);
    test::writeFile(go, "");
    for (int i = 0; i < 400 && !std::filesystem::exists(done); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(std::filesystem::exists(done)) << "the '&' was taken off the last word";
    EXPECT_EQ(RunHiddenProcess({"/bin/sh", "-c", "exit 0", "x|"}), 0);
}

// A started program runs while its starter goes on; Wait gives its status once, and an unwaited one
// is waited for when it goes.
TEST(RunHiddenProcess, StartedProgramRunsUntilWaitedFor) {
    test::TempDir dir;
    const std::string go = dir.file("go"), done = dir.file("done");
    const std::string script =
        "i=0; while [ ! -e \"$0/go\" ]; do i=$((i+1)); [ $i -gt 400 ] && exit 1; sleep 0.05; "
        "done; touch \"$0/done\"; exit 5";
    {
        HiddenProcess started({"/bin/sh", "-c", script, dir.path()});
        test::writeFile(go, ""); // only now can the program end
        EXPECT_EQ(started.Wait(), 5);
        EXPECT_TRUE(std::filesystem::exists(done));
        EXPECT_EQ(started.Wait(), -1) << "waited for already";
    }
    std::filesystem::remove(go);
    std::filesystem::remove(done);
    {
        HiddenProcess unwaited({"/bin/sh", "-c", script, dir.path()});
        test::writeFile(go, "");
    }
    EXPECT_TRUE(std::filesystem::exists(done)) << "the destructor waited for the program";
    EXPECT_EQ(HiddenProcess({"/no/such/program"}).Wait(), -1);
}

TEST(RunHiddenProcess, ProgramReadsNothingAndInheritsNoFiles) {
    test::TempDir dir;
    const int open = ::open(dir.file("held").c_str(), O_WRONLY | O_CREAT, 0600); // without close-on-exec
    ASSERT_GE(open, 3);
    const std::string check = "read line; test $? -ne 0 || exit 1; test -e /proc/self/fd/" +
                              std::to_string(open) + " && exit 2; exit 0";
    EXPECT_EQ(RunHiddenProcess({"/bin/sh", "-c", check}), 0);
    ::close(open);
}

} // namespace
} // namespace quillon
