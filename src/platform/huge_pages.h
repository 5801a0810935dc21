// Fresh anonymous memory without a page fault for every 4 KiB it is first touched in, which on
// virtual machines with shadow paging takes longer than filling it: huge pages of its own (a 2 MiB
// page costs one fault), or all pages of a block made present in one call.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace quillon {

inline constexpr std::size_t kHugePageSize = std::size_t(2) << 20;
inline constexpr std::size_t kSmallPageSize = 4096;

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

// The size from which a block the caller is about to write whole is worth prefaulting.
inline constexpr std::size_t kPrefaultedFrom = std::size_t(64) << 10;

// Makes the whole pages within block present and writable in one call, which costs less than half
// of faulting them in one by one. Pages already present cost nothing; a kernel that cannot do it
// leaves them to be faulted in.
inline void PrefaultForWriting(void* block, std::size_t size) {
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kSmallPageSize - 1) / kSmallPageSize * kSmallPageSize;
    const std::uintptr_t end = (start + size) / kSmallPageSize * kSmallPageSize;
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

} // namespace quillon
