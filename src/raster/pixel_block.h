// An image or mask at its own resolution as a 32-bit pixel block: bottom-up rows of blue, green,
// red, 0 (one 0x00RRGGBB word a pixel), whose memory is charged to the page's budget.
#pragma once

#include "surface/pixel_buffer.h"

#include <cstdint>

namespace quillon {

class PixelBlock {
  public:
    PixelBlock(int width, int height) : m_width(width), m_height(height) {}
    ~PixelBlock();
    PixelBlock(PixelBlock&& other) noexcept;
    PixelBlock& operator=(PixelBlock&& other) noexcept;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Null until the memory was allocated.
    const std::uint8_t* data() const { return m_pixels.get(); }
    // The page's budget could not take the block: it stays without memory.
    bool refused() const { return m_refused; }

    // Takes the memory, from the page's budget, at the first call: an image whose data never comes
    // costs nothing. Its rows are not initialised; whoever allocates writes or whitens every row.
    // False when the memory is not to be had.
    bool allocate();

    std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(m_pixels.get()) + rowStart(y); }
    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(m_pixels.get()) + rowStart(y);
    }
    // Every pixel of row y the transparent white.
    void whitenRow(int y);
    // The same for every row before first and from end on; nothing for a block without memory.
    void whitenRowsOutside(int first, int end);
    bool rowIsWhite(int y) const;

    // A quarter turn: column x of row y goes to column height - 1 - y of row x.
    PixelBlock turned() const;
    void reverseRows();
    void mirrorRows();

    // The pixels, for an image element to keep; the block is left without memory and its budget
    // gets the bytes back, as the element takes its own.
    PixelBuffer release();

  private:
    std::size_t rowStart(int y) const { return std::size_t(y) * std::size_t(m_width); }
    std::size_t byteSize() const { return std::size_t(m_width) * std::size_t(m_height) * 4; }

    int m_width;
    int m_height;
    PixelBuffer m_pixels;
    bool m_refused = false;
};

} // namespace quillon
