// Peak resident memory of a piece of work, for tests that bound what a crafted input may cost.
#pragma once

#include <functional>

namespace quillon::test {

// How many megabytes work raises the peak resident memory by, measured in a child process of its
// own (up to 250); -1 when the child fails.
int peakMemoryGrowthOf(const std::function<void()>& work);

// The sanitizers keep freed memory in quarantine: their peak says nothing about ours.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPeakMemoryMeasurable = false;
#else
inline constexpr bool kPeakMemoryMeasurable = true;
#endif

} // namespace quillon::test
