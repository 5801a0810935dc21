// Asking the colour map for every pixel costs more than decoding the image. Where a pixel's colour
// depends on its samples one by one the answers are tabled once per image, through the same colour
// map, so the colours stay exactly what the map gives.
#include "raster/image_row_colors.h"

#include "surface/dib_format.h"
#include "surface/gdi_types.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace quillon {

namespace {

constexpr std::uint32_t kWhiteWord = 0xFFFFFF;
constexpr std::uint32_t kWhiteImageWord = PixelFromColor(RGB(255, 255, 250));
constexpr std::uint32_t kMaskedImageWord = PixelFromColor(RGB(250, 255, 255));

// A component rounded to 16 bits, then its high byte.
std::uint32_t componentByte(GfxColorComp c) {
    const double v = std::clamp(colToDbl(c), 0.0, 1.0);
    return std::uint32_t(v * 65535 + 0.5) >> 8;
}

std::uint32_t keptOffWhite(std::uint32_t word) {
    return word == kWhiteWord ? kWhiteImageWord : word;
}

std::uint32_t greyWord(std::uint32_t grey) {
    return keptOffWhite(grey * 0x010101);
}

std::uint32_t rgbWord(const unsigned char* rgb) {
    return keptOffWhite(std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2]);
}

// A scanned page is some ten million pixels: where the samples are the colour's bytes, four RGB or
// sixteen grey pixels are taken at a time. Each function does the first pixels of a row and returns
// how many.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("ssse3"))) __m128i keptOffWhite4(__m128i words) {
    const __m128i isWhite = _mm_cmpeq_epi32(words, _mm_set1_epi32(std::int32_t(kWhiteWord)));
    return _mm_or_si128(_mm_andnot_si128(isWhite, words),
                        _mm_and_si128(isWhite, _mm_set1_epi32(std::int32_t(kWhiteImageWord))));
}

__attribute__((target("ssse3"))) std::size_t rgbWordsBySsse3(const unsigned char* line, std::size_t width,
                                                             std::uint32_t* out) {
    const __m128i toWords = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    std::size_t x = 0;
    // Each load reads sixteen bytes for twelve: two more pixels must follow to hold the rest.
    for (; x + 6 <= width; x += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         keptOffWhite4(_mm_shuffle_epi8(bytes, toWords)));
    }
    return x;
}

__attribute__((target("ssse3"))) std::size_t greyWordsBySsse3(const unsigned char* line, std::size_t width,
                                                              std::uint32_t* out) {
    std::size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
        for (int quarter = 0; quarter < 4; ++quarter) {
            const char b = static_cast<char>(4 * quarter);
            const __m128i toWords =
                _mm_setr_epi8(b, b, b, -1, char(b + 1), char(b + 1), char(b + 1), -1, char(b + 2),
                              char(b + 2), char(b + 2), -1, char(b + 3), char(b + 3), char(b + 3), -1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4 * std::size_t(quarter)),
                             keptOffWhite4(_mm_shuffle_epi8(bytes, toWords)));
        }
    }
    return x;
}
#endif

void rgbWords(const unsigned char* line, std::size_t width, std::uint32_t* out) {
    std::size_t x = 0;
#if defined(__x86_64__) || defined(__i386__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3)
        x = rgbWordsBySsse3(line, width, out);
#endif
    for (; x < width; ++x)
        out[x] = rgbWord(line + 3 * x);
}

void greyWords(const unsigned char* line, std::size_t width, std::uint32_t* out) {
    std::size_t x = 0;
#if defined(__x86_64__) || defined(__i386__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3)
        x = greyWordsBySsse3(line, width, out);
#endif
    for (; x < width; ++x)
        out[x] = greyWord(line[x]);
}

} // namespace

std::uint32_t imageWordOf(const GfxRGB& rgb) {
    return keptOffWhite(componentByte(rgb.r) << 16 | componentByte(rgb.g) << 8 | componentByte(rgb.b));
}

ImageRowColors::ImageRowColors(GfxImageColorMap& colorMap, const int* maskColors, std::size_t pixels)
    : m_colorMap(colorMap), m_comps(colorMap.getNumPixelComps()),
      m_keptBits(std::clamp(int(std::bit_width(pixels)), 6, 16)) {
    if (maskColors)
        m_maskColors.assign(maskColors, maskColors + 2 * m_comps);
    // The image stream gives each sample as one byte; the colour map knows the values of its bits,
    // and of a byte for deeper samples.
    const int bits = colorMap.getBits();
    m_values = bits >= 8 ? 256u : 1u << bits;
    if (m_comps == 1) {
        m_way = Way::OneComponent;
        m_words.resize(m_values);
        for (unsigned v = 0; v < m_values; ++v) {
            const unsigned char sample = static_cast<unsigned char>(v);
            m_words[v] = masked(&sample) ? kMaskedImageWord : pixelWord(&sample);
        }
        bool asStored = m_values == 256;
        for (unsigned v = 0; v < m_values && asStored; ++v)
            asStored = m_words[v] == greyWord(v);
        if (asStored)
            m_way = Way::GreyAsStored;
    } else if (m_comps == 3 && colorMap.getColorSpace()->getMode() == csDeviceRGB) {
        // Red comes from the first component alone, green from the second, blue from the third.
        m_way = Way::ComponentWise;
        m_bytes.resize(std::size_t(3) * m_values);
        for (unsigned v = 0; v < m_values; ++v) {
            const unsigned char samples[3] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v),
                                              static_cast<unsigned char>(v)};
            GfxRGB rgb;
            m_colorMap.getRGB(samples, &rgb);
            m_bytes[v] = std::uint8_t(componentByte(rgb.r));
            m_bytes[m_values + v] = std::uint8_t(componentByte(rgb.g));
            m_bytes[2 * m_values + v] = std::uint8_t(componentByte(rgb.b));
        }
        bool asStored = m_values == 256 && m_maskColors.empty();
        for (unsigned v = 0; v < m_values && asStored; ++v)
            asStored = m_bytes[v] == v && m_bytes[m_values + v] == v && m_bytes[2 * m_values + v] == v;
        if (asStored)
            m_way = Way::RgbAsStored;
    }
    if (m_way == Way::EachPixel && m_maskColors.empty() && m_comps <= 4 && bits == 8 &&
        colorMap.getColorSpace()->getMode() == csICCBased && colorMap.useRGBLine()) {
        bool plainDecode = true;
        for (int k = 0; k < m_comps; ++k)
            plainDecode = plainDecode && colorMap.getDecodeLow(k) == 0 && colorMap.getDecodeHigh(k) == 1;
        m_byLines = plainDecode;
    }
}

bool ImageRowColors::masked(const unsigned char* pixel) const {
    if (m_maskColors.empty())
        return false;
    for (int k = 0; k < m_comps; ++k)
        if (pixel[k] < m_maskColors[2 * k] || pixel[k] > m_maskColors[2 * k + 1])
            return false;
    return true;
}

std::uint32_t ImageRowColors::pixelWord(const unsigned char* pixel) {
    GfxRGB rgb;
    m_colorMap.getRGB(pixel, &rgb);
    return imageWordOf(rgb);
}

// Neighbouring pixels are often the same: the colour of the one before is asked only once.
template <class PixelAt>
void ImageRowColors::eachPixelWords(std::size_t n, PixelAt pixelAt, std::uint32_t* out) {
    const std::size_t comps = std::size_t(m_comps);
    const unsigned char* previous = nullptr;
    std::uint32_t previousWord = 0;
    for (std::size_t x = 0; x < n; ++x) {
        const unsigned char* pixel = pixelAt(x);
        if (!previous || std::memcmp(pixel, previous, comps) != 0) {
            previousWord = masked(pixel) ? kMaskedImageWord : keptWord(pixel);
            previous = pixel;
        }
        out[x] = previousWord;
    }
}

void ImageRowColors::convert(const unsigned char* line, int width, std::uint32_t* out) {
    const std::size_t n = std::size_t(width);
    switch (m_way) {
    case Way::OneComponent: {
        const unsigned last = m_values - 1;
        for (std::size_t x = 0; x < n; ++x)
            out[x] = m_words[line[x] & last];
        break;
    }
    case Way::ComponentWise: {
        const unsigned last = m_values - 1;
        const std::uint8_t *red = m_bytes.data(), *green = red + m_values, *blue = green + m_values;
        const bool keyed = !m_maskColors.empty();
        for (std::size_t x = 0; x < n; ++x, line += 3)
            out[x] = keyed && masked(line)
                         ? kMaskedImageWord
                         : keptOffWhite(std::uint32_t(red[line[0] & last]) << 16 |
                                        std::uint32_t(green[line[1] & last]) << 8 | blue[line[2] & last]);
        break;
    }
    case Way::GreyAsStored:
        greyWords(line, n, out);
        break;
    case Way::RgbAsStored:
        rgbWords(line, n, out);
        break;
    case Way::EachPixel: {
        const auto pixelAt = [line, comps = std::size_t(m_comps)](std::size_t x) { return line + x * comps; };
        if (m_byLines)
            lineWords(n, pixelAt, out);
        else
            eachPixelWords(n, pixelAt, out);
        break;
    }
    }
}

void ImageRowColors::convertColumns(const unsigned char* line, int width, const std::vector<int>& columns,
                                    std::uint32_t* out) {
    if (m_way != Way::EachPixel) {
        m_row.resize(std::size_t(width));
        convert(line, width, m_row.data());
        for (std::size_t x = 0; x < columns.size(); ++x)
            out[x] = m_row[std::size_t(columns[x])];
        return;
    }
    const auto pixelAt = [line, &columns, comps = std::size_t(m_comps)](std::size_t x) {
        return line + std::size_t(columns[x]) * comps;
    };
    if (m_byLines)
        lineWords(columns.size(), pixelAt, out);
    else
        eachPixelWords(columns.size(), pixelAt, out);
}

// A photo in an ICC colour space asks the colour map, which runs the profile's curves in floating
// point, for every pixel: most of such a document's time. Its colours repeat, though: the words of
// the latest samples are kept, by their bytes (up to four components), in a table indexed by a hash
// (up to 65536 entries, fewer for a small image).
std::uint64_t ImageRowColors::keyOf(const unsigned char* pixel) const {
    std::uint32_t samples = 0;
    std::memcpy(&samples, pixel, std::size_t(m_comps));
    return std::uint64_t(samples) + 1; // 0 marks an empty entry
}

std::uint64_t& ImageRowColors::keptEntry(std::uint64_t key) {
    if (m_kept.empty())
        m_kept.resize(std::size_t(1) << m_keptBits);
    const auto samples = std::uint32_t(key - 1);
    return m_kept[(samples * 0x9E3779B1u) >> (32 - m_keptBits)];
}

std::uint32_t ImageRowColors::keptWord(const unsigned char* pixel) {
    if (m_comps > 4)
        return pixelWord(pixel);
    const std::uint64_t key = keyOf(pixel);
    std::uint64_t& entry = keptEntry(key);
    if (entry >> 32 == key)
        return std::uint32_t(entry);
    const std::uint32_t word = pixelWord(pixel);
    entry = key << 32 | word;
    return word;
}

// Asked pixel by pixel, the map looks each colour up in a table of its own and runs the profile for
// one pixel; a photo's colours mostly differ, and that was a third of its drawing. Pixels not kept
// go to the map in one line instead, as its line conversion does for the whole image. Whether the
// map converts a line as it converts pixels is checked on the first line against its own answers.
template <class PixelAt> void ImageRowColors::lineWords(std::size_t n, PixelAt pixelAt, std::uint32_t* out) {
    const std::size_t comps = std::size_t(m_comps);
    m_missed.clear();
    m_missedAt.assign(n, UINT32_MAX);
    const unsigned char* previous = nullptr;
    for (std::size_t x = 0; x < n; ++x) {
        const unsigned char* pixel = pixelAt(x);
        if (previous && std::memcmp(pixel, previous, comps) == 0) {
            out[x] = out[x - 1];
            m_missedAt[x] = m_missedAt[x - 1];
            continue;
        }
        previous = pixel;
        const std::uint64_t key = keyOf(pixel);
        const std::uint64_t entry = keptEntry(key);
        if (entry >> 32 == key) {
            out[x] = std::uint32_t(entry);
            continue;
        }
        m_missedAt[x] = std::uint32_t(m_missed.size() / comps);
        m_missed.insert(m_missed.end(), pixel, pixel + comps);
    }
    const std::size_t missed = m_missed.size() / comps;
    if (missed == 0)
        return;
    m_converted.resize(missed);
    // The map converts the samples in place: it gets a copy.
    m_lineSamples.assign(m_missed.begin(), m_missed.end());
    m_colorMap.getRGBLine(m_lineSamples.data(), m_converted.data(), int(missed));
    for (std::uint32_t& word : m_converted)
        word = keptOffWhite(word & 0xFFFFFF);
    if (!m_linesChecked) {
        m_linesChecked = true;
        for (std::size_t i = 0; i < missed && m_byLines; ++i)
            m_byLines = m_converted[i] == pixelWord(m_missed.data() + i * comps);
        if (!m_byLines) {
            eachPixelWords(n, pixelAt, out);
            return;
        }
    }
    for (std::size_t x = 0; x < n; ++x) {
        if (m_missedAt[x] == UINT32_MAX)
            continue;
        const std::uint64_t key = keyOf(m_missed.data() + std::size_t(m_missedAt[x]) * comps);
        out[x] = m_converted[m_missedAt[x]];
        keptEntry(key) = key << 32 | out[x];
    }
}

} // namespace quillon
