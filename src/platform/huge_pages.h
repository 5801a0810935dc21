// Anonymous memory on huge pages of its own. Fresh memory costs a page fault for every 4 KiB it
// is first touched in, which on virtual machines with shadow paging takes longer than filling it;
// a 2 MiB page costs one.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace quillon {

inline constexpr std::size_t kHugePageSize = std::size_t(2) << 20;

// size rounded up to whole huge pages.
inline std::size_t HugePageLength(std::size_t size) {
    return (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
}

// Zeroed memory of HugePageLength(size) bytes, aligned to a huge page and marked for huge pages;
// null when memory runs out. Give it back with munmap(block, HugePageLength(size)).
inline void* MapHugePages(std::size_t size) {
    const std::size_t length = HugePageLength(size);
    // One huge page more than needed, so that an aligned start lies within; the rest goes again.
    void* mapped =
        ::mmap(nullptr, length + kHugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<std::uint8_t*>(mapped);
    auto* aligned = reinterpret_cast<std::uint8_t*>(
        (reinterpret_cast<std::uintptr_t>(start) + kHugePageSize - 1) / kHugePageSize * kHugePageSize);
    if (aligned > start)
        ::munmap(start, std::size_t(aligned - start));
    if (std::uint8_t* end = aligned + length; end < start + length + kHugePageSize)
        ::munmap(end, std::size_t(start + length + kHugePageSize - end));
    ::madvise(aligned, length, MADV_HUGEPAGE);
    return aligned;
}

} // namespace quillon
