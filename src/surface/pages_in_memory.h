// The memory that the pages of one file hold together while some are drawn ahead of their writing.
// Each page's recorded bytes count from its drawing until the writer lets it go. The first page
// held (the one being written, or else the next to be written) takes what it needs; a later page
// that takes more while the pages together hold more than an allowance waits until an earlier page
// is let go. Memory so holds the heaviest page and the allowance besides, however many pages are
// drawn ahead: on a book of plots, two pages of tens of thousands of elements each were otherwise
// held at once, the one drawn ahead while the one before it was written.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

namespace quillon {

class PagesInMemory {
  public:
    PagesInMemory(int firstPage, std::uint64_t allowance);
    PagesInMemory(const PagesInMemory&) = delete;
    PagesInMemory& operator=(const PagesInMemory&) = delete;

    // Counts bytes for page, after waiting as said above when wait is true; returns how long it
    // waited.
    std::chrono::steady_clock::duration take(int page, std::uint64_t bytes, bool wait);
    void give(int page, std::uint64_t bytes);
    // The pages before page are written and gone.
    void letGoBefore(int page);
    // No page waits any more, now or later: the drawing ends.
    void stop();

    std::uint64_t held() const;
    // The most bytes one page has held.
    std::uint64_t heaviest() const;

  private:
    const std::uint64_t m_allowance;
    mutable std::mutex m_guard;
    std::condition_variable m_changed;
    std::map<int, std::uint64_t> m_pages; // bytes by page, for the pages held
    std::uint64_t m_held = 0;
    std::uint64_t m_heaviest = 0;
    int m_firstHeld;
    bool m_stopped = false;
};

// While it lives, what the page budget of this thread takes and gives (page_budget.h) counts for
// page among pages too, a few hundred kilobytes at a time; the budget's clock stands while the page
// waits.
class PageHeldIn {
  public:
    PageHeldIn(PagesInMemory& pages, int page);
    ~PageHeldIn();
    PageHeldIn(const PageHeldIn&) = delete;
    PageHeldIn& operator=(const PageHeldIn&) = delete;
};

// For the page budget: bytes taken or given on this thread, for the page held there if any. take
// returns how long the page waited.
std::chrono::steady_clock::duration HoldPageBytes(std::uint64_t bytes);
void ReleasePageBytes(std::uint64_t bytes);

} // namespace quillon
