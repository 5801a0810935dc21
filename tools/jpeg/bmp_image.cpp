#include "bmp_image.h"

#include <cstdint>

namespace quillon::jpeg {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40; // BITMAPINFOHEADER; later versions only add fields
constexpr std::uint32_t kUncompressed = 0;    // BI_RGB
constexpr std::int64_t kMaxSide = 65500;      // the largest side a baseline JPEG can have

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

} // namespace

bool loadBmp(const std::string& path, BmpImage& image, std::string& error) {
    return image.file.open(path, error) && describeBmp(image.file.data(), image.file.size(), image, error);
}

bool describeBmp(const unsigned char* data, std::size_t size, BmpLayout& image, std::string& error) {
    if (size < 2 || data[0] != 'B' || data[1] != 'M') {
        error = "not a BMP file";
        return false;
    }
    if (size < kFileHeaderSize + kInfoHeaderSize) {
        error = "truncated BMP header";
        return false;
    }
    const unsigned char* info = data + kFileHeaderSize;
    const std::uint32_t pixelOffset = le32(data + 10);
    const std::uint32_t infoSize = le32(info);
    const auto width = static_cast<std::int32_t>(le32(info + 4));
    const auto height = static_cast<std::int32_t>(le32(info + 8));
    const std::uint16_t bitCount = le16(info + 14);
    const std::uint32_t compression = le32(info + 16);
    if (infoSize < kInfoHeaderSize) {
        error = "unsupported BMP header (only BITMAPINFOHEADER and later)";
        return false;
    }
    if (bitCount != 24 || compression != kUncompressed) {
        error = "unsupported BMP format (only uncompressed 24-bit pictures), found " +
                std::to_string(bitCount) + " bits per pixel, compression " + std::to_string(compression);
        return false;
    }
    // A negative height marks rows stored from the top down.
    const std::int64_t rows = height < 0 ? -std::int64_t(height) : height;
    if (width <= 0 || rows == 0 || width > kMaxSide || rows > kMaxSide) {
        error = "unsupported picture size " + std::to_string(width) + " x " + std::to_string(rows);
        return false;
    }
    // Rows are padded to four bytes; the last row's padding may be missing from the file.
    const std::uint64_t stride = (std::uint64_t(width) * 3 + 3) & ~std::uint64_t(3);
    const std::uint64_t needed =
        std::uint64_t(pixelOffset) + stride * std::uint64_t(rows - 1) + std::uint64_t(width) * 3;
    if (needed > size) {
        error = "truncated BMP pixel data";
        return false;
    }
    image.width = width;
    image.height = static_cast<int>(rows);
    const unsigned char* pixels = data + pixelOffset;
    if (height < 0) {
        image.topRow = pixels;
        image.rowStep = static_cast<std::ptrdiff_t>(stride);
    } else {
        image.topRow = pixels + stride * std::uint64_t(rows - 1);
        image.rowStep = -static_cast<std::ptrdiff_t>(stride);
    }
    return true;
}

} // namespace quillon::jpeg
