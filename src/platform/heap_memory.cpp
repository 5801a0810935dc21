#include "platform/heap_memory.h"

#include "platform/huge_pages.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace quillon {

namespace {

// The heap grows on one huge page: a page's records and a small document's objects fit in it, and
// each huge page more, touched at all, would add 2 MiB to the peak memory. A block of twice its size
// holds a whole one wherever it starts.
constexpr std::size_t kBlockBytes = 2 * kHugePageSize;

// Whether no page of the stretch has been touched yet.
bool untouched(std::uintptr_t first, std::uintptr_t end) {
    std::vector<unsigned char> resident((end - first) / kSmallPageSize);
    return ::mincore(reinterpret_cast<void*>(first), end - first, resident.data()) == 0 &&
           std::none_of(resident.begin(), resident.end(), [](unsigned char page) { return page & 1; });
}

} // namespace

void KeepFreedMemoryInHeap() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
    });
}

HeapOnHugePages::HeapOnHugePages() {
    KeepFreedMemoryInHeap(); // the block below must come from the heap, and its huge pages stay there
    // A block of two huge pages' size comes from the free end of the thread's heap, where the
    // memory is fresh. Its first whole huge page is marked for huge pages; the part below it stays
    // allocated while this object lives, so that the heap's free memory begins on the huge page.
    // Memory used before (a freed block handed out again) is left as it is.
    void* block = std::malloc(kBlockBytes);
    if (!block)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    const std::uintptr_t end = first + kHugePageSize;
    if (!untouched(first, end) ||
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) != 0) {
        std::free(block);
        return;
    }
    // Shrinking keeps the block where it is and frees the rest, which joins the heap's free end
    // (glibc's header of the next block comes first, so the kept block ends that much earlier).
    constexpr std::size_t kChunkHeader = 2 * sizeof(std::size_t);
    if (first - start < 4 * kChunkHeader)
        std::free(block); // nothing worth keeping below
    else
        m_below = std::realloc(block, first - start - kChunkHeader);
}

HeapOnHugePages::~HeapOnHugePages() {
    std::free(m_below);
}

} // namespace quillon
