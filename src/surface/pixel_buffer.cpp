#include "surface/pixel_buffer.h"

#include "platform/huge_pages.h"

namespace quillon {

PixelBuffer AllocatePixels(std::size_t size) {
    if (size < kHugePageSize) {
        PixelBuffer pixels(static_cast<std::uint8_t*>(std::malloc(size)));
        if (pixels && size >= kPrefaultedFrom)
            PrefaultForWriting(pixels.get(), size);
        return pixels;
    }
    void* memory = nullptr;
    if (posix_memalign(&memory, kHugePageSize, size) != 0)
        return nullptr;
    // Only the whole huge pages of the block: the memory after it belongs to others.
    madvise(memory, size / kHugePageSize * kHugePageSize, MADV_HUGEPAGE);
    return PixelBuffer(static_cast<std::uint8_t*>(memory));
}

} // namespace quillon
