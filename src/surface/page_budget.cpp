/*
 * Tracks the memory and time one page may use while it is drawn, kept per thread. A PageBudget
 * counts the bytes taken and holds a deadline; once a limit is passed it stays passed until
 * start() is called again. The free functions charge the current thread's budget and also hold or
 * release the bytes with the pages in memory.
 */
#include "surface/page_budget.h"

#include "surface/pages_in_memory.h"

#include <algorithm>

namespace quillon {

namespace {

// Each drawing thread displays its own pages.
thread_local PageBudget* t_currentBudget = nullptr;

} // namespace

PageBudget::PageBudget(std::uint64_t memoryLimit, std::chrono::milliseconds timeLimit)
    : m_memoryLimit(memoryLimit), m_timeLimit(timeLimit) {
    start();
}

void PageBudget::start() {
    m_deadline = std::chrono::steady_clock::now() + m_timeLimit;
    m_taken = 0;
    m_passed = PageLimit::None;
}

bool PageBudget::take(std::uint64_t bytes) {
    if (m_passed != PageLimit::None)
        return false;
    // Compares against the room left rather than adding, so taken plus bytes cannot overflow: with
    // limit 100 and 90 taken, taking 20 passes Memory.
    if (bytes > m_memoryLimit - m_taken) {
        m_passed = PageLimit::Memory;
        return false;
    }
    m_taken += bytes;
    return true;
}

void PageBudget::give(std::uint64_t bytes) {
    // Clamped, so giving back more than was taken leaves zero instead of wrapping.
    m_taken -= std::min(bytes, m_taken);
}

void PageBudget::pause(std::chrono::steady_clock::duration stood) {
    m_deadline += stood;
}

PageLimit PageBudget::check() {
    // A Memory limit already passed is kept; Time is set only while none is.
    if (m_passed == PageLimit::None && std::chrono::steady_clock::now() >= m_deadline)
        m_passed = PageLimit::Time;
    return m_passed;
}

PageBudget* CurrentPageBudget() {
    return t_currentBudget;
}

void SetCurrentPageBudget(PageBudget* budget) {
    t_currentBudget = budget;
}

bool TakeFromPageBudget(std::uint64_t bytes) {
    if (!t_currentBudget)
        return true;
    if (!t_currentBudget->take(bytes))
        return false;
    // The time HoldPageBytes returns is added to the deadline.
    t_currentBudget->pause(HoldPageBytes(bytes));
    return true;
}

void GiveToPageBudget(std::uint64_t bytes) {
    if (!t_currentBudget)
        return;
    t_currentBudget->give(bytes);
    ReleasePageBytes(bytes);
}

} // namespace quillon
