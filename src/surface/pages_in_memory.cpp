/*
 * Counts, under one mutex, the bytes each page of a file holds, and makes threads drawing later
 * pages wait on a condition variable while the pages together exceed the allowance. A thread-local
 * record ties the page budget's takes and gives on one thread to the page named by PageHeldIn. It
 * gathers them into steps before they reach the shared count, and the destructor settles what is
 * left. letGoBefore drops written pages and wakes the waiters; stop wakes them for good.
 */
#include "surface/pages_in_memory.h"

#include <algorithm>

namespace quillon {

namespace {

// A page's bytes reach the shared count in steps of this many: a page records hundreds of
// thousands of elements, and one lock for each would cost more than the drawing of a few.
constexpr std::int64_t kStepBytes = 256 << 10;

struct HeldPage {
    PagesInMemory* pages = nullptr;
    int page = 0;
    std::int64_t unshared = 0; // taken (positive) or given (negative) since the last step
};
thread_local HeldPage t_held;

} // namespace

PagesInMemory::PagesInMemory(int firstPage, std::uint64_t allowance)
    : m_allowance(allowance), m_firstHeld(firstPage) {}

std::chrono::steady_clock::duration PagesInMemory::take(int page, std::uint64_t bytes, bool wait) {
    std::unique_lock lock(m_guard);
    std::chrono::steady_clock::duration waited{};
    const auto mayTake = [&] {
        // A page at or before the first held page never waits, even past the allowance; otherwise
        // no later page could ever be let go.
        return !wait || m_stopped || page <= m_firstHeld || m_held + bytes <= m_allowance;
    };
    if (!mayTake()) {
        const auto start = std::chrono::steady_clock::now();
        // The predicate is checked again after each wake-up, which comes from letGoBefore or stop.
        m_changed.wait(lock, mayTake);
        waited = std::chrono::steady_clock::now() - start;
    }
    // Bytes for a page already let go are not counted, so no stray entry is left behind.
    if (page >= m_firstHeld) {
        m_heaviest = std::max(m_heaviest, m_pages[page] += bytes);
        m_held += bytes;
    }
    return waited;
}

void PagesInMemory::give(int page, std::uint64_t bytes) {
    const std::lock_guard lock(m_guard);
    const auto found = m_pages.find(page);
    if (found == m_pages.end())
        return;
    // Clamps so that giving more than was counted cannot wrap the counts: giving 300 to a page
    // holding 200 removes 200.
    bytes = std::min(bytes, found->second);
    found->second -= bytes;
    m_held -= bytes;
}

void PagesInMemory::letGoBefore(int page) {
    {
        const std::lock_guard lock(m_guard);
        // The map is ordered by page, so erasing from the start stops at the first page still
        // held.
        for (auto it = m_pages.begin(); it != m_pages.end() && it->first < page; it = m_pages.erase(it))
            m_held -= it->second;
        m_firstHeld = std::max(m_firstHeld, page);
    }
    m_changed.notify_all();
}

void PagesInMemory::stop() {
    {
        const std::lock_guard lock(m_guard);
        m_stopped = true;
    }
    m_changed.notify_all();
}

std::uint64_t PagesInMemory::held() const {
    const std::lock_guard lock(m_guard);
    return m_held;
}

std::uint64_t PagesInMemory::heaviest() const {
    const std::lock_guard lock(m_guard);
    return m_heaviest;
}

PageHeldIn::PageHeldIn(PagesInMemory& pages, int page) {
    t_held = HeldPage{&pages, page, 0};
}

PageHeldIn::~PageHeldIn() {
    const HeldPage held = t_held;
    t_held = HeldPage{};
    // The rest is settled without waiting, so a page that ends is never blocked.
    if (held.unshared > 0)
        held.pages->take(held.page, std::uint64_t(held.unshared), false);
    else if (held.unshared < 0)
        held.pages->give(held.page, std::uint64_t(-held.unshared));
}

std::chrono::steady_clock::duration HoldPageBytes(std::uint64_t bytes) {
    if (!t_held.pages)
        return {};
    // The clamp keeps the signed sum from overflowing. A take of 100 KiB and then one of 200 KiB
    // reach the shared count as one step of 300 KiB.
    t_held.unshared += std::int64_t(std::min<std::uint64_t>(bytes, INT64_MAX / 2));
    if (t_held.unshared < kStepBytes)
        return {};
    const auto step = std::uint64_t(t_held.unshared);
    t_held.unshared = 0;
    return t_held.pages->take(t_held.page, step, true);
}

void ReleasePageBytes(std::uint64_t bytes) {
    if (!t_held.pages)
        return;
    t_held.unshared -= std::int64_t(std::min<std::uint64_t>(bytes, INT64_MAX / 2));
    if (t_held.unshared > -kStepBytes)
        return;
    const auto step = std::uint64_t(-t_held.unshared);
    t_held.unshared = 0;
    t_held.pages->give(t_held.page, step);
}

} // namespace quillon
