// Pages drawn ahead of their writing wait while the pages before them hold more than the allowance,
// and only then; the first page held never waits, and a page's clock stands while it waits.
#include "surface/page_budget.h"
#include "surface/pages_in_memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace quillon {
namespace {

using namespace std::chrono_literals;

// Long enough for a thread that would not wait to have taken its bytes.
constexpr auto kSettle = 150ms;

TEST(PagesInMemory, APageAheadWaitsUntilThePagesBeforeItAreLetGo) {
    PagesInMemory pages(1, 1000);
    EXPECT_EQ(pages.take(1, 5000, true), std::chrono::steady_clock::duration{}); // the first page held
    std::atomic<bool> taken = false;
    std::thread ahead([&] {
        pages.take(2, 10, true);
        taken = true;
    });
    std::this_thread::sleep_for(kSettle);
    EXPECT_FALSE(taken);
    pages.letGoBefore(2);
    ahead.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(pages.held(), 10u);
    // Within the allowance nothing waits; giving back counts.
    pages.take(3, 900, true);
    pages.give(3, 400);
    EXPECT_EQ(pages.held(), 510u);
    pages.letGoBefore(4);
    EXPECT_EQ(pages.held(), 0u);
}

TEST(PagesInMemory, NoPageWaitsOnceTheDrawingStops) {
    PagesInMemory pages(1, 1000);
    pages.take(1, 5000, true);
    std::thread ahead([&] { pages.take(2, 10, true); });
    std::this_thread::sleep_for(kSettle);
    pages.stop();
    ahead.join();
    pages.take(3, 10, true);
}

TEST(PagesInMemory, ThePageBudgetCountsForItsPageAndItsClockStandsWhileItWaits) {
    PagesInMemory pages(1, std::uint64_t(1) << 20);
    pages.take(1, std::uint64_t(8) << 20, true);
    std::atomic<bool> taken = false;
    PageLimit limit = PageLimit::Time;
    std::thread ahead([&] {
        PageBudget budget(std::uint64_t(64) << 20, 2 * kSettle);
        SetCurrentPageBudget(&budget);
        {
            const PageHeldIn held(pages, 2);
            for (int i = 0; i < 100; ++i) // past the step at which the bytes reach the shared count
                TakeFromPageBudget(std::uint64_t(64) << 10);
            taken = true;
            limit = budget.check();
        }
        SetCurrentPageBudget(nullptr);
    });
    std::this_thread::sleep_for(4 * kSettle);
    EXPECT_FALSE(taken);
    pages.letGoBefore(2);
    ahead.join();
    EXPECT_EQ(limit, PageLimit::None);
    EXPECT_EQ(pages.held(), std::uint64_t(100) * (64 << 10));
}

} // namespace
} // namespace quillon
