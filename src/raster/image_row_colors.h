// The colours of an image's rows: samples as the engine's image stream gives them (one byte a
// component) to pixel-block words, each as the image's colour map makes it, with colour-keyed
// pixels and white kept off the transparent white.
#pragma once

#include <GfxState.h>

#include <cstdint>
#include <vector>

namespace quillon {

// A colour as a pixel-block word 0x00RRGGBB, white kept off the transparent white.
std::uint32_t imageWordOf(const GfxRGB& rgb);

class ImageRowColors {
  public:
    // maskColors, when given, holds a [min, max] range per component of the raw samples; pixels is
    // the image's size, by which colours are kept. The colour map must outlive the object.
    ImageRowColors(GfxImageColorMap& colorMap, const int* maskColors, std::size_t pixels);

    // width pixels of line into out (width words 0x00RRGGBB).
    void convert(const unsigned char* line, int width, std::uint32_t* out);
    // The pixels of line (width pixels) at columns, in their order, into out (a word each): an image
    // drawn at half its size shows every other column, and each colour the map works out pixel by
    // pixel costs more than the rest of the image's drawing.
    void convertColumns(const unsigned char* line, int width, const std::vector<int>& columns,
                        std::uint32_t* out);

  private:
    // GreyAsStored, RgbAsStored: samples that are the colour's bytes themselves (8-bit DeviceGray or
    // DeviceRGB without a decode array: the usual photo or scan).
    enum class Way { OneComponent, GreyAsStored, ComponentWise, RgbAsStored, EachPixel };

    bool masked(const unsigned char* pixel) const;
    std::uint32_t pixelWord(const unsigned char* pixel);
    std::uint32_t keptWord(const unsigned char* pixel);
    // The key of a pixel's samples (at most four components) among the kept words: the samples plus
    // 1, in the high half of its entry.
    std::uint64_t keyOf(const unsigned char* pixel) const;
    std::uint64_t& keptEntry(std::uint64_t key);
    // EachPixel through the map's line conversion: the pixels not kept are converted together.
    template <class PixelAt> void lineWords(std::size_t n, PixelAt pixelAt, std::uint32_t* out);
    // EachPixel: the words of n pixels, pixel x of them at pixelAt(x).
    template <class PixelAt> void eachPixelWords(std::size_t n, PixelAt pixelAt, std::uint32_t* out);

    GfxImageColorMap& m_colorMap;
    int m_comps;
    std::vector<int> m_maskColors; // empty without colour key
    Way m_way = Way::EachPixel;
    // OneComponent: the word of every sample value; ComponentWise: the byte of every sample value of
    // each component in turn.
    std::vector<std::uint32_t> m_words;
    std::vector<std::uint8_t> m_bytes;
    unsigned m_values = 0;
    // EachPixel: the samples (plus 1) of a pixel in the high half of an entry, its word in the low;
    // 2^m_keptBits entries, made at the first pixel.
    int m_keptBits;
    std::vector<std::uint64_t> m_kept;
    std::vector<std::uint32_t> m_row; // a whole row, for the ways that convert rows at once
    // EachPixel: the map converts a line of pixels as it converts them one by one (an ICC profile
    // with samples of a byte, no decode array, no colour key), which is checked on the first pixels.
    bool m_byLines = false;
    bool m_linesChecked = false;
    std::vector<unsigned char> m_missed;      // the samples of the pixels to convert together
    std::vector<std::uint32_t> m_missedAt;    // for each pixel of the row not kept, its converted pixel
    std::vector<unsigned char> m_lineSamples; // a copy of them for the map, which overwrites it
    std::vector<std::uint32_t> m_converted;
};

} // namespace quillon
