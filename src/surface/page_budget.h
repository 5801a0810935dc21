// What one page may take of memory and time while it is drawn, and what it has taken. The device
// starts a budget at every page; the surface charges what it records and the pixel blocks of
// images to the budget of the page being drawn on its thread.
#pragma once

#include "platform/resource_limits.h"

#include <chrono>
#include <cstdint>

namespace quillon {

enum class PageLimit { None, Memory, Time };

class PageBudget {
  public:
    explicit PageBudget(std::uint64_t memoryLimit = kPageMemoryLimit,
                        std::chrono::milliseconds timeLimit = kPageTimeLimit);

    // A page starts: nothing taken, and the clock runs from now.
    void start();
    // Takes bytes when they fit; otherwise the page has passed its memory limit and every later
    // take fails too, so that the page keeps what it drew up to there.
    bool take(std::uint64_t bytes);
    // Gives back bytes taken for something that is gone again.
    void give(std::uint64_t bytes);

    // The page's clock stands for a while: it waited that long for other pages (pages_in_memory.h),
    // or was painted early (page_object.h).
    void pause(std::chrono::steady_clock::duration stood);

    // The limit the page has passed, if any; reads the clock.
    PageLimit check();
    PageLimit passed() const { return m_passed; }
    std::uint64_t taken() const { return m_taken; }

  private:
    std::uint64_t m_memoryLimit;
    std::chrono::milliseconds m_timeLimit;
    std::chrono::steady_clock::time_point m_deadline;
    std::uint64_t m_taken = 0;
    PageLimit m_passed = PageLimit::None;
};

// The budget of the page being drawn on this thread; null between pages.
PageBudget* CurrentPageBudget();
void SetCurrentPageBudget(PageBudget* budget);

// Takes bytes from the current page's budget; true when there is none. Waits while the pages drawn
// ahead hold too much (pages_in_memory.h).
bool TakeFromPageBudget(std::uint64_t bytes);
void GiveToPageBudget(std::uint64_t bytes);

} // namespace quillon
