/*
 * Holds pixels in memory taken lazily and charged to the current page's budget. allocate takes the
 * bytes from the budget before allocating. The destructor, move assignment and release hand the
 * bytes back whenever the block holds memory. A refusal is remembered, so later calls return the
 * same outcome and never retry.
 */
#include "raster/pixel_block.h"

#include "surface/page_budget.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace quillon {

// The rows are handed to the surface as bytes blue, green, red, 0.
static_assert(std::endian::native == std::endian::little);

namespace {

// rowIsWhite masks each pixel with this value, so the fourth byte is ignored.
constexpr std::uint32_t kWhitePixel = 0xFFFFFF;

} // namespace

PixelBlock::~PixelBlock() {
    if (m_pixels)
        GiveToPageBudget(byteSize());
}

PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : m_width(other.m_width), m_height(other.m_height), m_pixels(std::move(other.m_pixels)),
      m_refused(other.m_refused) {}

PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
    // This block's bytes are given back while its own width and height still describe them, before
    // they are overwritten.
    if (m_pixels)
        GiveToPageBudget(byteSize());
    m_width = other.m_width, m_height = other.m_height, m_refused = other.m_refused;
    m_pixels = std::move(other.m_pixels);
    return *this;
}

bool PixelBlock::allocate() {
    if (m_pixels || m_refused)
        return !m_refused;
    if (!TakeFromPageBudget(byteSize())) {
        m_refused = true;
        return false;
    }
    m_pixels = AllocatePixels(byteSize());
    if (!m_pixels) {
        // The budget took the bytes but no memory came, so the bytes go back.
        GiveToPageBudget(byteSize());
        m_refused = true;
    }
    return !m_refused;
}

void PixelBlock::whitenRow(int y) {
    std::fill_n(row(y), m_width, kWhitePixel);
}

void PixelBlock::whitenRowsOutside(int first, int end) {
    if (!m_pixels)
        return; // never allocated: the image's data ended before its first row
    for (int y = 0; y < first; ++y)
        whitenRow(y);
    for (int y = end; y < m_height; ++y)
        whitenRow(y);
}

bool PixelBlock::rowIsWhite(int y) const {
    const std::uint32_t* pixels = row(y);
    return std::all_of(pixels, pixels + m_width,
                       [](std::uint32_t p) { return (p & kWhitePixel) == kWhitePixel; });
}

PixelBlock PixelBlock::turned() const {
    PixelBlock out(m_height, m_width);
    // Without source pixels or budget, the result comes back without memory; it is marked refused
    // if the budget said no.
    if (!data() || !out.allocate())
        return out;
    for (int y = 0; y < m_height; ++y) {
        const std::uint32_t* in = row(y);
        for (int x = 0; x < m_width; ++x)
            out.row(x)[m_height - 1 - y] = in[x];
    }
    return out;
}

void PixelBlock::reverseRows() {
    if (!data())
        return;
    // Rows are swapped inward from both ends; with an odd height the middle row stays where it is.
    for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(row(top), row(top) + m_width, row(bottom));
}

void PixelBlock::mirrorRows() {
    if (!data())
        return;
    for (int y = 0; y < m_height; ++y)
        std::reverse(row(y), row(y) + m_width);
}

PixelBuffer PixelBlock::release() {
    if (m_pixels)
        GiveToPageBudget(byteSize());
    return std::move(m_pixels);
}

} // namespace quillon
