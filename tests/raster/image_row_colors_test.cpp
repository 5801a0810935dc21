// Rows of samples become the words the colour map gives, whichever way a row is converted.
#include "raster/image_row_colors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace quillon {
namespace {

// A colour space for a colour map of 8-bit samples, made anew for each map that takes it over.
struct SpaceCase {
    const char* name;
    std::function<GfxColorSpace*()> space;
    int comps;
};
const SpaceCase kGrey{"grey", [] { return new GfxDeviceGrayColorSpace(); }, 1};
const SpaceCase kRgb{"RGB", [] { return new GfxDeviceRGBColorSpace(); }, 3};
const SpaceCase kCmyk{"CMYK", [] { return new GfxDeviceCMYKColorSpace(); }, 4};

// 8-bit DeviceGray and DeviceRGB without a decode array: each sample is its colour's byte, and pure
// white is kept just off it. The rows are long enough for pixels taken several at a time and those
// left over.
TEST(ImageRowColors, BytesAsStoredBecomeTheirWordsWithWhiteKeptOff) {
    for (const SpaceCase& c : {kGrey, kRgb}) {
        Object noDecode(objNull);
        GfxImageColorMap map(8, &noDecode, c.space());
        ASSERT_TRUE(map.isOk());
        ImageRowColors colors(map, nullptr, 64);
        for (const int width : {1, 5, 6, 7, 16, 37}) {
            std::vector<unsigned char> line;
            std::vector<std::uint32_t> expected;
            for (int x = 0; x < width; ++x) {
                // Every third pixel white, the others a colour of their own position.
                const bool white = x % 3 == 1;
                const unsigned char r = white ? 255 : static_cast<unsigned char>(7 * x),
                                    g = white ? 255 : static_cast<unsigned char>(255 - x),
                                    b = white ? 255 : static_cast<unsigned char>(x * x);
                if (c.comps == 1) {
                    line.push_back(r);
                    expected.push_back(white ? 0xFFFFFAu : std::uint32_t(r) * 0x010101);
                } else {
                    line.insert(line.end(), {r, g, b});
                    expected.push_back(white ? 0xFFFFFAu
                                             : std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b);
                }
            }
            std::vector<std::uint32_t> words(std::size_t(width), 0xDEADBEEF);
            colors.convert(line.data(), width, words.data());
            EXPECT_EQ(words, expected) << c.name << ", width " << width;
        }
    }
}

// Colours the map works out pixel by pixel (CMYK here) are kept by their samples: a row of more
// colours than the table holds, each coming back several times among the others, gives every pixel
// the word the map gives it.
TEST(ImageRowColors, KeptColoursAreTheMapsOwn) {
    Object noDecode(objNull);
    GfxImageColorMap map(8, &noDecode, new GfxDeviceCMYKColorSpace());
    ASSERT_TRUE(map.isOk());
    for (const std::size_t pixels : {std::size_t(1), std::size_t(64), std::size_t(1) << 20}) {
        ImageRowColors colors(map, nullptr, pixels);
        const int width = 3000;
        std::vector<unsigned char> line;
        std::vector<std::uint32_t> expected;
        for (int x = 0; x < width; ++x) {
            // 500 colours in a scattered order, fifty of them for each value of the first three bytes.
            const int colour = (x * 7919) % 500;
            const unsigned char first = static_cast<unsigned char>(colour % 10 * 25);
            const unsigned char pixel[4] = {first, first, first, static_cast<unsigned char>(colour / 10 * 5)};
            line.insert(line.end(), pixel, pixel + 4);
            GfxRGB rgb;
            map.getRGB(pixel, &rgb);
            expected.push_back(imageWordOf(rgb));
        }
        std::vector<std::uint32_t> words(std::size_t(width), 0xDEADBEEF);
        colors.convert(line.data(), width, words.data());
        EXPECT_EQ(words, expected) << pixels << " pixels";
    }
}

// Converting chosen columns (as an image drawn smaller than itself keeps them, mirrored or not)
// gives each the word its pixel gets in the whole row, whichever way the map's colours are worked
// out.
TEST(ImageRowColors, ChosenColumnsGetTheWordsOfTheirPixels) {
    const int width = 40;
    const std::vector<int> columnSets[] = {
        {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38},
        {39, 36, 33, 30, 27, 24, 21, 18, 15, 12, 9, 6, 3, 0},
        {5, 5, 6, 7, 7, 7, 39}};
    for (const SpaceCase& c : {kGrey, kRgb, kCmyk}) {
        Object noDecode(objNull);
        GfxImageColorMap map(8, &noDecode, c.space());
        ASSERT_TRUE(map.isOk());
        ImageRowColors colors(map, nullptr, 64);
        std::vector<unsigned char> line;
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < c.comps; ++k) // runs of two equal pixels, then a new colour
                line.push_back(static_cast<unsigned char>((x / 2) * 37 + k * 91));
        std::vector<std::uint32_t> whole(static_cast<std::size_t>(width));
        colors.convert(line.data(), width, whole.data());
        for (const std::vector<int>& columns : columnSets) {
            std::vector<std::uint32_t> expected;
            for (const int column : columns)
                expected.push_back(whole[std::size_t(column)]);
            std::vector<std::uint32_t> words(columns.size(), 0xDEADBEEF);
            colors.convertColumns(line.data(), width, columns, words.data());
            EXPECT_EQ(words, expected) << c.name << ", from column " << columns.front();
        }
    }
}

} // namespace
} // namespace quillon
