/*
 * Keeps a process-wide stack of live budgets under one mutex: constructors push, destructors
 * remove, and taking, returning and the limit check act only on the budget pushed last.
 */
#include "platform/written_bytes.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace quillon {

namespace {

// Pictures are saved on a thread of their own while the next page is drawn: the budgets are
// shared by all threads.
struct Budgets {
    std::mutex lock;
    std::vector<WrittenBytesBudget*> open; // the one in force last
};

Budgets& budgets() {
    static Budgets all;
    return all;
}

} // namespace

WrittenBytesBudget::WrittenBytesBudget(std::uint64_t limit) : m_limit(limit) {
    Budgets& all = budgets();
    std::lock_guard guard(all.lock);
    all.open.push_back(this);
}

WrittenBytesBudget::~WrittenBytesBudget() {
    Budgets& all = budgets();
    std::lock_guard guard(all.lock);
    // Erase-remove takes this budget out wherever it sits, so budgets that end out of order leave
    // the others in order.
    all.open.erase(std::remove(all.open.begin(), all.open.end(), this), all.open.end());
}

bool WrittenBytesBudget::refusedAny() const {
    Budgets& all = budgets();
    std::lock_guard guard(all.lock);
    // The lock is needed because takeWrittenBytes may set m_refused from another thread.
    return m_refused;
}

bool takeWrittenBytes(std::uint64_t bytes) {
    Budgets& all = budgets();
    std::lock_guard guard(all.lock);
    if (all.open.empty())
        return true;
    WrittenBytesBudget& budget = *all.open.back();
    // Comparing with limit minus used cannot overflow, as used never passes limit. With limit 100
    // and used 90, 10 bytes pass and 11 are refused.
    if (bytes > budget.m_limit - budget.m_used) {
        budget.m_refused = true;
        return false;
    }
    budget.m_used += bytes;
    return true;
}

void returnWrittenBytes(std::uint64_t bytes) {
    Budgets& all = budgets();
    std::lock_guard guard(all.lock);
    // Clamped, so returning more than was taken leaves used at 0 instead of wrapping.
    if (!all.open.empty())
        all.open.back()->m_used -= std::min(bytes, all.open.back()->m_used);
}

bool writtenBytesLimitReached() {
    Budgets& all = budgets();
    std::lock_guard guard(all.lock);
    return !all.open.empty() && all.open.back()->m_refused;
}

} // namespace quillon
