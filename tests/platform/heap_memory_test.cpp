#include "platform/heap_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace quillon {
namespace {

// Whether the mapping that holds address is marked for huge pages.
bool markedForHugePages(std::uintptr_t at) {
    std::ifstream maps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' '))
            inside = from <= at && at < to;
        else if (inside && line.starts_with("VmFlags:"))
            return line.find(" hg") != std::string::npos;
    }
    return false;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kGlibcHeap = false; // the sanitizers allocate through their own heaps
#else
constexpr bool kGlibcHeap = true;
#endif

// Each case runs in a fresh copy of this program, whose heap nothing else has used yet.
class HeapOnHugePagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!kGlibcHeap)
            GTEST_SKIP() << "not glibc's heap";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// The records allocated next, on the main heap and on a thread's own, land on huge pages.
TEST_F(HeapOnHugePagesTest, TheNextRecordsLieOnHugePages) {
    const auto recordsOnHugePages = [] {
        const HeapOnHugePages heap;
        void* records[64];
        for (void*& record : records)
            record = std::malloc(16 << 10);
        const bool marked = markedForHugePages(reinterpret_cast<std::uintptr_t>(records[63]));
        for (void* record : records)
            std::free(record);
        return marked;
    };
    EXPECT_EXIT(
        {
            bool onThread = false;
            std::thread([&] { onThread = recordsOnHugePages(); }).join();
            std::exit(recordsOnHugePages() && onThread ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A block freed before and handed out again has been used: its memory is left as it is.
TEST_F(HeapOnHugePagesTest, MemoryUsedBeforeIsLeftAlone) {
    EXPECT_EXIT(
        {
            KeepFreedMemoryInHeap(); // the used block comes from the heap and stays there
            constexpr std::size_t kUsed = std::size_t(12) << 20;
            auto* volatile used = static_cast<char*>(std::malloc(kUsed));
            for (std::size_t at = 0; at < kUsed; at += 4096)
                used[at] = 1; // volatile: a store before free() is not left out
            const auto usedFrom = reinterpret_cast<std::uintptr_t>(used);
            std::free(used);
            const HeapOnHugePages heap;
            std::exit(markedForHugePages(usedFrom + kUsed / 3) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace quillon
