#include "surface/pixel_buffer.h"

#include <sys/mman.h>

namespace quillon {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

} // namespace

PixelBuffer AllocatePixels(std::size_t size) {
    if (size < kHugePage)
        return PixelBuffer(static_cast<std::uint8_t*>(std::malloc(size)));
    void* memory = nullptr;
    if (posix_memalign(&memory, kHugePage, size) != 0)
        return nullptr;
    // Only the whole huge pages of the block: the memory after it belongs to others.
    madvise(memory, size / kHugePage * kHugePage, MADV_HUGEPAGE);
    return PixelBuffer(static_cast<std::uint8_t*>(memory));
}

} // namespace quillon
