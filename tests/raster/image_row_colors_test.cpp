// Rows of samples become the words the colour map gives, whichever way a row is converted.
#include "raster/image_row_colors.h"

#include <poppler/Array.h>
#include <poppler/Dict.h>
#include <poppler/Page.h>
#include <poppler/Stream.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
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

// A matrix-and-curve RGB profile as a scanner or camera embeds one: sRGB's primaries (adapted to
// D50) and a gamma curve, which the engine runs in floating point for every colour.
std::string rgbProfile(double gamma) {
    std::string bytes(128, '\0');
    const auto at = [&bytes](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + std::size_t(i)] = char(value >> (24 - 8 * i) & 0xFF);
    };
    const auto fixed = [](double v) { return std::uint32_t(std::int32_t(std::lround(v * 65536))); };
    struct Tag {
        const char* signature;
        std::string data;
    };
    const auto xyz = [&fixed](double x, double y, double z) {
        std::string data("XYZ \0\0\0\0", 8);
        for (const double v : {x, y, z})
            for (int i = 0; i < 4; ++i)
                data.push_back(char(fixed(v) >> (24 - 8 * i) & 0xFF));
        return data;
    };
    const std::uint16_t gamma88 = std::uint16_t(std::lround(gamma * 256));
    const std::string curve = std::string("curv\0\0\0\0\0\0\0\1", 12) + char(gamma88 >> 8) +
                              char(gamma88 & 0xFF) + std::string(2, '\0');
    const Tag tags[] = {{"wtpt", xyz(0.9642, 1.0, 0.8249)},
                        {"rXYZ", xyz(0.4361, 0.2225, 0.0139)},
                        {"gXYZ", xyz(0.3851, 0.7169, 0.0971)},
                        {"bXYZ", xyz(0.1431, 0.0606, 0.7141)},
                        {"rTRC", curve},
                        {"gTRC", curve},
                        {"bTRC", curve}};
    const std::size_t count = std::size(tags);
    std::string table(4 + 12 * count, '\0'), data;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t offset = 128 + table.size() + data.size();
        const std::uint32_t fields[] = {
            std::uint32_t(tags[i].signature[0]) << 24 | std::uint32_t(tags[i].signature[1]) << 16 |
                std::uint32_t(tags[i].signature[2]) << 8 | std::uint32_t(tags[i].signature[3]),
            std::uint32_t(offset), std::uint32_t(tags[i].data.size())};
        for (int f = 0; f < 3; ++f)
            for (int b = 0; b < 4; ++b)
                table[4 + 12 * i + 4 * std::size_t(f) + std::size_t(b)] =
                    char(fields[f] >> (24 - 8 * b) & 0xFF);
        data += tags[i].data;
    }
    table[3] = char(count);
    bytes += table + data;
    at(0, std::uint32_t(bytes.size()));
    at(8, 0x02100000);     // version 2.1
    at(12, 0x6D6E7472);    // 'mntr'
    at(16, 0x52474220);    // 'RGB '
    at(20, 0x58595A20);    // 'XYZ '
    at(36, 0x61637370);    // 'acsp'
    at(68, fixed(0.9642)); // the illuminant, D50
    at(72, fixed(1.0));
    at(76, fixed(0.8249));
    return bytes;
}

// A photo in an ICC colour space is converted a line at a time, the colours kept from earlier
// pixels and lines reused: every pixel still gets the word the map gives it pixel by pixel.
TEST(ImageRowColors, PhotoColoursInAProfileAreTheMapsOwnPixelByPixel) {
    const std::string profile = rgbProfile(2.2);
    PDFRectangle page(0, 0, 100, 100);
    GfxState state(72, 72, &page, 0, false);
    Object dict(new Dict(static_cast<XRef*>(nullptr)));
    dict.dictAdd("N", Object(3));
    dict.dictAdd("Length", Object(int(profile.size())));
    Object stream(
        static_cast<Stream*>(new MemStream(profile.data(), 0, Goffset(profile.size()), std::move(dict))));
    Object array(new Array(nullptr));
    array.arrayAdd(Object(objName, "ICCBased"));
    array.arrayAdd(std::move(stream));
    GfxColorSpace* space = GfxColorSpace::parse(nullptr, &array, nullptr, &state);
    ASSERT_TRUE(space);
    ASSERT_EQ(space->getMode(), csICCBased);
    Object noDecode(objNull);
    GfxImageColorMap map(8, &noDecode, space);
    ASSERT_TRUE(map.isOk());

    ImageRowColors colors(map, nullptr, 1 << 16);
    const int width = 700;
    for (int row = 0; row < 3; ++row) {
        std::vector<unsigned char> line;
        std::vector<std::uint32_t> expected;
        for (int x = 0; x < width; ++x) {
            // Runs of equal pixels, colours met before in this line or an earlier one, new colours, white.
            const int colour = x % 5 == 4 ? 1000 : (x / 2 * 7 + row * 300) % 900;
            unsigned char pixel[3] = {static_cast<unsigned char>(colour % 256),
                                      static_cast<unsigned char>(colour * 3 % 256),
                                      static_cast<unsigned char>(255 - colour % 200)};
            if (colour == 1000)
                pixel[0] = pixel[1] = pixel[2] = 255;
            line.insert(line.end(), pixel, pixel + 3);
            GfxRGB rgb;
            map.getRGB(pixel, &rgb);
            expected.push_back(imageWordOf(rgb));
        }
        std::vector<std::uint32_t> words(std::size_t(width), 0xDEADBEEF);
        colors.convert(line.data(), width, words.data());
        EXPECT_EQ(words, expected) << "row " << row;
        const std::vector<int> columns{699, 0, 3, 3, 350};
        std::vector<std::uint32_t> chosen(columns.size(), 0xDEADBEEF);
        colors.convertColumns(line.data(), width, columns, chosen.data());
        for (std::size_t i = 0; i < columns.size(); ++i)
            EXPECT_EQ(chosen[i], expected[std::size_t(columns[i])])
                << "row " << row << ", column " << columns[i];
    }
}

} // namespace
} // namespace quillon
