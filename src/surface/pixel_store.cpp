#include "surface/pixel_store.h"

#include "platform/huge_pages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace quillon {

namespace {

// Page-sized blocks are mapped on their own huge pages: a fresh page bitmap then costs two faults
// instead of a thousand, which on this kind of machine took longer than filling it. A block of half
// a huge page or more (an A5 page at 100 dpi takes 1.9 MB) gets a whole one: at most twice its
// size, for a handful of kept blocks.
constexpr std::size_t kMappedFrom = kHugePageSize / 2;

void* allocateZeroed(std::size_t size) {
    if (size >= kMappedFrom)
        return MapHugePages(size);
    void* data = std::calloc(size, 1);
    if (data && size >= kPrefaultedFrom)
        PrefaultForWriting(data, size); // a small figure's picture, painted all over
    return data;
}

void release(void* data, std::size_t size) {
    if (size < kMappedFrom)
        std::free(data);
    else if (data)
        munmap(data, HugePageLength(size));
}

struct PixelMemory {
    void* data = nullptr;
    std::size_t size = 0;
};

// The memory of the last destroyed surfaces. The page's own bitmap, the picture being drawn, the
// pictures being saved and a few small ones for images: four kept blocks serve them.
class KeptPixels {
  public:
    // A block of at least size bytes, zeroed.
    void* take(std::size_t size) {
        {
            std::lock_guard lock(m_lock);
            for (auto block = m_blocks.begin(); block != m_blocks.end(); ++block) {
                // A block much larger than asked for would keep the larger size alive for no use.
                if (block->size >= size && block->size - size <= size / 4) {
                    void* data = block->data;
                    m_blocks.erase(block);
                    std::memset(data, 0, size);
                    return data;
                }
            }
        }
        return allocateZeroed(size);
    }

    void give(void* data, std::size_t size) {
        if (!data)
            return;
        std::lock_guard lock(m_lock);
        if (size > kLargestKept) {
            release(data, size);
            return;
        }
        if (m_blocks.size() == kKept) {
            release(m_blocks.front().data, m_blocks.front().size);
            m_blocks.erase(m_blocks.begin());
        }
        m_blocks.push_back(PixelMemory{data, size});
    }

  private:
    static constexpr std::size_t kKept = 4;
    static constexpr std::size_t kLargestKept = std::size_t(64) << 20; // a page at 300 dpi is about 35 MB
    std::mutex m_lock;
    std::vector<PixelMemory> m_blocks; // the oldest first
};

// Never destroyed: process-wide bitmaps (the page bitmap) give their memory back when they are
// destroyed at exit, which may come after the end of any static object here.
KeptPixels& keptPixels() {
    static KeptPixels* const kept = new KeptPixels;
    return *kept;
}

const cairo_user_data_key_t kMemoryKey{};

void giveBack(void* memory) {
    auto* block = static_cast<PixelMemory*>(memory);
    keptPixels().give(block->data, block->size);
    delete block;
}

cairo_surface_t* noMemory() {
    return cairo_image_surface_create(CAIRO_FORMAT_INVALID, 0, 0); // an error surface, nothing allocated
}

} // namespace

cairo_surface_t* CreatePixelSurface(int width, int height) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    if (stride <= 0 || width <= 0 || height <= 0)
        return noMemory();
    const std::size_t size = std::size_t(stride) * std::size_t(height);
    auto* block = new (std::nothrow) PixelMemory{nullptr, size};
    if (!block)
        return noMemory();
    block->data = keptPixels().take(size);
    if (!block->data) {
        delete block;
        return noMemory();
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(block->data),
                                                                   CAIRO_FORMAT_RGB24, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kMemoryKey, block, giveBack) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        giveBack(block);
        return noMemory();
    }
    return surface;
}

} // namespace quillon
