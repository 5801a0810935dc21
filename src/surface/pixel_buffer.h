// Pixel memory that an image element takes over as it is: malloc'd like every record of a page
// object, so that the page object's destroy function frees it without knowing where it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace quillon {

struct FreeMemory {
    void operator()(void* memory) const noexcept { std::free(memory); }
};

using PixelBuffer = std::unique_ptr<std::uint8_t[], FreeMemory>;

// size bytes, not initialised: the writer of an image fills every row itself. Null when memory
// runs out. Blocks of a few megabytes (a scanned page is one) lie on huge pages, which the
// writer then touches with a fault per 2 MiB instead of one per 4 KiB.
PixelBuffer AllocatePixels(std::size_t size);

} // namespace quillon
