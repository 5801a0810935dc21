// Conversions between the pixel store (32-bit 0x00RRGGBB words) and device-independent pixel rows
// of every valid depth, with the colour tables the bitmaps of each depth describe themselves with.
#pragma once

#include "surface/gdi_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quillon {

constexpr ColorRef ColorFromPixel(std::uint32_t pixel) {
    return RGB(int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF));
}
constexpr std::uint32_t PixelFromColor(ColorRef color) {
    return std::uint32_t(GetRValue(color)) << 16 | std::uint32_t(GetGValue(color)) << 8 |
           std::uint32_t(GetBValue(color));
}

// Fills the colour table that follows header (ColorTableSize bytes): the standard palettes for 1,
// 4 and 8 bits, the 5-6-5 or 8-8-8 masks for 16 and 32 bits.
void FillColorTable(const BitmapInfoHeader& header, std::uint8_t* table);

class NearestIndex;

// Converts rows of the pixel store to rows in format's depth; depths up to 8 take the nearest
// colour of the standard palette.
class DibRowConverter {
  public:
    explicit DibRowConverter(const BitmapInfoHeader& format);
    ~DibRowConverter();
    // Writes one whole row of DibStride(width, depth) bytes, padding included. At 24 bits out may
    // be in itself or lie before it: each pixel is read before anything is written over it.
    void Convert(const std::uint32_t* in, int width, std::uint8_t* out) const;
    // The palette of the depth, when it has one.
    void CopyColorTable(RgbQuad* colorTable) const;

  private:
    int m_bits;
    bool m_bitFields;
    std::vector<RgbQuad> m_palette;
    std::unique_ptr<NearestIndex> m_nearest;
};

// Converts the store's rows (top-down, stride bytes apart) to bottom-up rows in format's depth.
// Depths up to 8 take the nearest palette colour; colorTable, when given, receives the palette.
void ReadPixels(const std::uint8_t* data, int stride, int width, int height, const BitmapInfoHeader& format,
                RgbQuad* colorTable, std::uint8_t* out);

// Reads device-independent pixels in the format of a header with its colour table (masks for bit
// fields). The caller guarantees bits hold stride × |height| bytes.
class DibReader {
  public:
    DibReader(const BitmapInfo& info, const void* bits);
    bool valid() const { return m_valid; }
    // The pixel at (x, y), y counted from the top; the caller keeps x and y inside the bitmap.
    std::uint32_t pixel(int x, int y) const;
    // The whole row y (from the top) as 0x00RRGGBB words; out holds the header's width.
    void row(int y, std::uint32_t* out) const;

  private:
    const BitmapInfo& m_info;
    const std::uint8_t* m_bits;
    std::int64_t m_stride = 0;
    int m_height = 0;
    bool m_bottomUp = true;
    bool m_valid = false;
    std::uint32_t m_masks[3] = {};
    int m_shifts[3] = {};
    int m_widths[3] = {};
};

} // namespace quillon
