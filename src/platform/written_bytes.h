// The bytes one document's output may take on disk, counted across every writer of the process:
// a few hundred bytes of PDF must not fill the disk.
#pragma once

#include <cstdint>

namespace quillon {

// While an object of this class lives, the files written through safe_files.h (and the pictures the
// encoder writes, see takeWrittenBytes) count against its limit. Budgets of documents open at the
// same time nest: the one made last counts until it goes.
class WrittenBytesBudget {
  public:
    explicit WrittenBytesBudget(std::uint64_t limit);
    ~WrittenBytesBudget();
    WrittenBytesBudget(const WrittenBytesBudget&) = delete;
    WrittenBytesBudget& operator=(const WrittenBytesBudget&) = delete;

    std::uint64_t limit() const { return m_limit; }
    // True once this budget refused a write: the document's output is then incomplete.
    bool refusedAny() const;

  private:
    friend bool takeWrittenBytes(std::uint64_t bytes);
    friend bool writtenBytesLimitReached();
    friend void returnWrittenBytes(std::uint64_t bytes);
    std::uint64_t m_limit;
    std::uint64_t m_used = 0;
    bool m_refused = false;
};

// Takes bytes from the budget in force; false, and nothing taken, when they would pass its limit.
// True when no budget is in force.
bool takeWrittenBytes(std::uint64_t bytes);

// Gives bytes taken before back to the budget in force: a file written only for a moment (a page's
// bitmap before its encoding) is gone again.
void returnWrittenBytes(std::uint64_t bytes);

// True once the budget in force refused a write: the writer's failure then has this reason.
bool writtenBytesLimitReached();

} // namespace quillon
