// Pixel format conversions of device-independent bitmaps.
#include "surface/dib_format.h"

#include "surface/dib_bitmap.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace quillon {

// Colour tables, bit masks and 32-bit pixels are copied to and from memory as raw bytes, and
// packPixelsByWords builds little-endian words, so everything here assumes this byte order.
static_assert(std::endian::native == std::endian::little, "bitmap records are stored in machine order");

namespace {

using Palette = std::vector<RgbQuad>;

// Blue comes first and the fourth byte is zero, so a palette's entries can be copied byte for byte
// into a colour table (FillColorTable, CopyColorTable).
RgbQuad quad(int r, int g, int b) {
    return RgbQuad{std::uint8_t(b), std::uint8_t(g), std::uint8_t(r), 0};
}

// The sixteen colours of the classic display palette.
Palette vgaPalette() {
    static constexpr int colours[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                           {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                           {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                           {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    Palette p;
    for (const auto& c : colours)
        p.push_back(quad(c[0], c[1], c[2]));
    return p;
}

// The sixteen classic colours, a 6 × 6 × 6 colour cube and 24 greys.
Palette palette256() {
    // This makes 16 + 216 + 24 = 256 entries. Cube steps of 51 run 0, 51, …, 255, and the greys
    // run from 8 to 238 in steps of 10.
    Palette p = vgaPalette();
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p.push_back(quad(r * 51, g * 51, b * 51));
    for (int i = 0; i < 24; ++i)
        p.push_back(quad(8 + i * 10, 8 + i * 10, 8 + i * 10));
    return p;
}

// Depths 16, 24 and 32 get an empty palette, so no NearestIndex is built for them.
Palette standardPalette(int bitCount) {
    switch (bitCount) {
    case 1:
        return {quad(0, 0, 0), quad(255, 255, 255)};
    case 4:
        return vgaPalette();
    case 8:
        return palette256();
    default:
        return {};
    }
}

// The 5-6-5 and 8-8-8 masks, in red, green, blue order. Each takes 4 bytes of a colour table, 12
// bytes in all.
const std::uint32_t mask16[3] = {0xF800, 0x07E0, 0x001F};
const std::uint32_t mask32[3] = {0xFF0000, 0x00FF00, 0x0000FF};

// The first pixels of a row as three bytes each, blue, green, red; returns how many were done.
// Every saved page picture is a million pixels: they are packed four at a time.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("ssse3"))) int packPixelsBySsse3(const std::uint32_t* in, int width,
                                                       std::uint8_t* out) {
    // Keeps bytes 0 to 2 of each little-endian 0x00RRGGBB word (blue, green, red) and drops byte
    // 3. The −1 entries zero the last four bytes of the store, which later pixels overwrite.
    const __m128i firstThreeBytes = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    // Each store writes sixteen bytes for twelve: two more pixels must follow to take the rest.
    for (; x + 6 <= width; x += 4) {
        // One unaligned load takes four pixels. For width 10 the loop runs at x = 0 and 4 and
        // returns 8, and Convert's scalar loop does the last two pixels.
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::ptrdiff_t(x) * 3),
                         _mm_shuffle_epi8(pixels, firstThreeBytes));
    }
    return x;
}
#endif

// Four pixels make three little-endian words.
int packPixelsByWords(const std::uint32_t* in, int width, std::uint8_t* out) {
    // Returning 0 leaves the whole row to the caller's byte-by-byte loop.
    if constexpr (std::endian::native != std::endian::little)
        return 0;
    int x = 0;
    for (; x + 4 <= width; x += 4, out += 12) {
        const std::uint32_t p0 = in[x], p1 = in[x + 1], p2 = in[x + 2], p3 = in[x + 3];
        // The output bytes are B0 G0 R0 B1 | G1 R1 B2 G2 | R2 B3 G3 R3. Each pixel's unused top
        // byte is shifted out or masked away.
        const std::uint32_t words[3] = {(p0 & 0xFFFFFF) | p1 << 24, (p1 >> 8 & 0xFFFF) | p2 << 16,
                                        (p2 >> 16 & 0xFF) | p3 << 8};
        std::memcpy(out, words, sizeof words);
    }
    return x;
}

int packPixels(const std::uint32_t* in, int width, std::uint8_t* out) {
#if defined(__x86_64__) || defined(__i386__)
    // The CPU is queried once per process; a static local is initialised once, even when several
    // threads arrive together.
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3)
        return packPixelsBySsse3(in, width, out);
#endif
    return packPixelsByWords(in, width, out);
}

} // namespace

// Nearest palette entry by squared distance, looked up through a table of 15-bit colours.
class NearestIndex {
  public:
    // −1 marks a key not yet looked up, since palette indices are never negative.
    explicit NearestIndex(const Palette& palette) : m_palette(palette) { m_cache.fill(-1); }
    int operator()(std::uint32_t pixel) {
        // The top five bits of each channel make a 15-bit key. For 0x00FF8040 the key is 31 << 10
        // | 16 << 5 | 8 = 32264. Every pixel with that key reuses the index found for the first of
        // them.
        const int key = int((pixel >> 9 & 0x7C00) | (pixel >> 6 & 0x03E0) | (pixel >> 3 & 0x001F));
        if (m_cache[key] >= 0)
            return m_cache[key];
        const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
        // The comparison is strict, so of two equally near entries the lower index wins.
        int best = 0, bestDistance = INT32_MAX;
        for (std::size_t i = 0; i < m_palette.size(); ++i) {
            const int dr = r - m_palette[i].red, dg = g - m_palette[i].green, db = b - m_palette[i].blue;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = int(i);
            }
        }
        return m_cache[key] = best;
    }

  private:
    // This refers to the palette it was built from, which must outlive it; in DibRowConverter that
    // is the converter's own m_palette.
    const Palette& m_palette;
    std::array<int, 32768> m_cache;
};

void FillColorTable(const BitmapInfoHeader& header, std::uint8_t* table) {
    // Only size / 4 palette entries are copied, so an 8-bit header whose table holds fewer than
    // 256 entries gets just that many.
    const std::uint32_t size = ColorTableSize(header);
    if (header.bitCount == 16 || header.bitCount == 32) {
        // At 16 and 32 bits the table is the three masks, whatever the header's compression.
        std::memcpy(table, header.bitCount == 16 ? mask16 : mask32, 12);
        return;
    }
    const Palette palette = standardPalette(header.bitCount);
    const std::size_t n = std::min<std::size_t>(palette.size(), size / 4);
    if (n > 0)
        std::memcpy(table, palette.data(), n * 4);
}

// m_nearest is made only for depths 1, 4 and 8, the only cases of Convert that use it.
DibRowConverter::DibRowConverter(const BitmapInfoHeader& format)
    : m_bits(format.bitCount), m_bitFields(format.compression == BI_BITFIELDS),
      m_palette(standardPalette(m_bits)) {
    if (!m_palette.empty())
        m_nearest = std::make_unique<NearestIndex>(m_palette);
}

DibRowConverter::~DibRowConverter() = default;

void DibRowConverter::CopyColorTable(RgbQuad* colorTable) const {
    if (colorTable && !m_palette.empty())
        std::memcpy(colorTable, m_palette.data(), m_palette.size() * 4);
}

void DibRowConverter::Convert(const std::uint32_t* in, int width, std::uint8_t* out) const {
    if (m_bits == 24) { // the depth of every page picture: kept free of the general case's branches
        // The packer does a leading run of pixels, and the loop below finishes from the count it
        // returns.
        int x = packPixels(in, width, out);
        for (out += std::ptrdiff_t(x) * 3; x < width; ++x, out += 3) {
            const std::uint32_t p = in[x];
            out[0] = std::uint8_t(p);
            out[1] = std::uint8_t(p >> 8);
            out[2] = std::uint8_t(p >> 16);
        }
        // Only the padding after width × 3 bytes is cleared, because the pixel bytes were just
        // written.
        std::memset(out, 0, std::size_t(DibStride(width, 24) - std::int64_t(width) * 3));
        return;
    }
    // The whole row is zeroed first because the 4- and 1-bit cases OR indices into bytes that
    // several pixels share.
    std::memset(out, 0, std::size_t(DibStride(width, m_bits)));
    for (int x = 0; x < width; ++x) {
        // Clearing the top byte makes a 32-bit output pixel carry zero there.
        const std::uint32_t p = in[x] & 0xFFFFFF;
        const std::uint32_t r = p >> 16, g = p >> 8 & 0xFF, b = p & 0xFF;
        switch (m_bits) {
        case 32:
            std::memcpy(out + x * 4, &p, 4);
            break;
        case 16: {
            // With bit fields the value is 5-6-5, matching mask16; without them it is 5-5-5. White
            // gives 0xFFFF and 0x7FFF respectively.
            const std::uint16_t v = m_bitFields ? std::uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
                                                : std::uint16_t((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
            std::memcpy(out + x * 2, &v, 2);
            break;
        }
        case 8:
            out[x] = std::uint8_t((*m_nearest)(p));
            break;
        case 4:
            // An even x fills the high nibble, so x = 3 lands in the low nibble of out[1].
            out[x / 2] |= std::uint8_t((*m_nearest)(p) << (x % 2 ? 0 : 4));
            break;
        case 1:
            // The leftmost pixel takes the highest bit: x = 0 is bit 7 of out[0].
            out[x / 8] |= std::uint8_t((*m_nearest)(p) << (7 - x % 8));
            break;
        default:
            break;
        }
    }
}

void ReadPixels(const std::uint8_t* data, int stride, int width, int height, const BitmapInfoHeader& format,
                RgbQuad* colorTable, std::uint8_t* out) {
    const DibRowConverter converter(format);
    converter.CopyColorTable(colorTable);
    const std::int64_t outStride = DibStride(width, format.bitCount);
    // Output row 0 takes the store's last row, which makes the result bottom-up.
    for (int row = 0; row < height; ++row) {
        const auto* in =
            reinterpret_cast<const std::uint32_t*>(data + std::size_t(height - 1 - row) * stride);
        converter.Convert(in, width, out + std::size_t(row) * std::size_t(outStride));
    }
}

DibReader::DibReader(const BitmapInfo& info, const void* bits)
    : m_info(info), m_bits(static_cast<const std::uint8_t*>(bits)) {
    const BitmapInfoHeader& h = info.header;
    // On any rejected header m_valid stays false. A negative height means top-down rows.
    if (!bits || h.width <= 0 || h.height == 0 || !IsValidDibDepth(h.bitCount))
        return;
    // Bit fields are accepted only at 16 and 32 bits. Every other compression is rejected.
    if (h.compression != BI_RGB && !(h.compression == BI_BITFIELDS && (h.bitCount == 16 || h.bitCount == 32)))
        return;
    m_stride = DibStride(h.width, h.bitCount);
    m_bottomUp = h.height > 0;
    m_height = m_bottomUp ? h.height : -h.height;
    const std::uint32_t* masks = h.bitCount == 16 ? mask16 : mask32;
    // With bit fields the masks are the first 12 bytes of the colour table. Plain 16-bit pixels
    // are 5-5-5, and plain 32-bit pixels use mask32.
    if (h.compression == BI_BITFIELDS)
        std::memcpy(m_masks, info.colors, 12);
    else if (h.bitCount == 16)
        m_masks[0] = 0x7C00, m_masks[1] = 0x03E0, m_masks[2] = 0x001F;
    else
        std::memcpy(m_masks, masks, 12);
    for (int i = 0; i < 3; ++i) {
        // The shift is the mask's lowest set bit and the width its count of bits. For 0x07E0 that
        // gives shift 5, width 6.
        m_shifts[i] = m_masks[i] ? std::countr_zero(m_masks[i]) : 0;
        m_widths[i] = m_masks[i] ? std::popcount(m_masks[i] >> m_shifts[i]) : 0;
    }
    m_valid = true;
}

std::uint32_t DibReader::pixel(int x, int y) const {
    // y counts from the top, so for bottom-up storage it is mirrored onto the stored row.
    const std::uint8_t* row = m_bits + std::size_t(m_bottomUp ? m_height - 1 - y : y) * std::size_t(m_stride);
    auto fromTable = [this](unsigned index) {
        // Masking keeps the index below 256. The header's colour table must hold an entry for
        // every index the pixels use.
        const RgbQuad& q = m_info.colors[index & 0xFF];
        return std::uint32_t(q.red) << 16 | std::uint32_t(q.green) << 8 | q.blue;
    };
    auto fromMasks = [this](std::uint32_t v) {
        std::uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            std::uint32_t c = (v & m_masks[i]) >> m_shifts[i];
            if (m_widths[i] == 0)
                c = 0;
            else if (m_widths[i] < 8)
                c = c * 255 / ((1u << m_widths[i]) - 1);
            else
                c >>= m_widths[i] - 8;
            // i = 0 is red, which goes to bits 16 to 23; then green, then blue.
            out |= (c & 0xFF) << (16 - 8 * i);
        }
        return out;
    };
    switch (m_info.header.bitCount) {
    case 1:
        return fromTable(row[x / 8] >> (7 - x % 8) & 1);
    case 4:
        return fromTable(row[x / 2] >> (x % 2 ? 0 : 4) & 0xF);
    case 8:
        return fromTable(row[x]);
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        return fromMasks(v);
    }
    case 24:
        return std::uint32_t(row[x * 3 + 2]) << 16 | std::uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
    case 32: {
        std::uint32_t v;
        std::memcpy(&v, row + x * 4, 4);
        return fromMasks(v);
    }
    default:
        return 0;
    }
}

void DibReader::row(int y, std::uint32_t* out) const {
    const int width = m_info.header.width;
    // With 8-8-8 masks the stored words are already 0x00RRGGBB, so a copy and the clearing of the
    // top byte stand in for reading pixel by pixel.
    if (m_info.header.bitCount == 32 && m_masks[0] == 0xFF0000 && m_masks[1] == 0xFF00 &&
        m_masks[2] == 0xFF) {
        const std::uint8_t* in =
            m_bits + std::size_t(m_bottomUp ? m_height - 1 - y : y) * std::size_t(m_stride);
        std::memcpy(out, in, std::size_t(width) * 4);
        for (int x = 0; x < width; ++x)
            out[x] &= 0xFFFFFF;
        return;
    }
    // Every other format goes pixel by pixel through pixel(), which repeats the row lookup for
    // each x.
    for (int x = 0; x < width; ++x)
        out[x] = pixel(x, y);
}

} // namespace quillon
