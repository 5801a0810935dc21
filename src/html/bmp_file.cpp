#include "html/bmp_file.h"

#include "platform/global_memory.h"
#include "platform/safe_files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quillon {

namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Stores value in count bytes at at, lowest byte first, as the file format has it.
void putLittleEndian(std::uint8_t* at, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}

// The bytes between the header and the pixels: the colour table, and before it the three colour
// masks of a bit-field bitmap whose header is too short to hold them.
std::uint64_t colorTableBytes(const BitmapInfoHeader& header) {
    const std::uint64_t masks = header.compression == kBitFields && header.size == kInfoHeaderSize ? 12 : 0;
    std::uint64_t entries = header.clrUsed & 0xFFFF;
    if (entries == 0) {
        switch (header.bitCount) {
        case 1:
            entries = 2;
            break;
        case 4:
            entries = 16;
            break;
        case 8:
            entries = 256;
            break;
        default:
            break;
        }
    }
    return masks + entries * 4;
}

} // namespace

int WritePackedBitmap(GlobalMemory& bitmap, const std::string& path) {
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(&bitmap));
    if (!bytes)
        return 0;
    const std::size_t blockSize = GlobalSize(&bitmap);
    BitmapInfoHeader header;
    if (blockSize < sizeof header) {
        GlobalUnlock(&bitmap);
        return 0;
    }
    std::memcpy(&header, bytes, sizeof header);
    // An old core header has other fields at these places; a header smaller than the fields read
    // here describes nothing that can be trusted.
    if (header.size == kCoreHeaderSize || header.size < kInfoHeaderSize) {
        GlobalUnlock(&bitmap);
        return 0;
    }
    const std::uint64_t table = colorTableBytes(header);
    std::uint64_t pixels;
    if (header.compression == kRle8 || header.compression == kRle4) {
        pixels = header.sizeImage;
    } else {
        // Bitmaps stored top-down (negative height) have as many rows as bottom-up ones.
        const std::int64_t rows = header.height < 0 ? -std::int64_t(header.height) : header.height;
        const std::int64_t stride = (std::int64_t(header.bitCount) * header.width + 31) / 32 * 4;
        pixels = stride > 0 ? std::uint64_t(stride) * std::uint64_t(rows) : 0;
    }
    const std::uint64_t length = header.size + table + pixels;
    // Never read past the block, whatever its header claims; sizes must fit the file header.
    if (length > blockSize || 14 + length > UINT32_MAX) {
        GlobalUnlock(&bitmap);
        return 0;
    }
    if (header.compression != kRle8 && header.compression != kRle4) {
        header.sizeImage = std::uint32_t(pixels);
        std::memcpy(bytes + offsetof(BitmapInfoHeader, sizeImage), &header.sizeImage,
                    sizeof header.sizeImage);
    }

    std::uint8_t fileHeader[14] = {'B', 'M'};
    putLittleEndian(fileHeader + 2, std::uint32_t(14 + length), 4);
    // Bytes 6 to 9 are reserved and stay 0.
    putLittleEndian(fileHeader + 10, std::uint32_t(14 + header.size + table), 4);
    ReplacementFile file(path);
    if (file.file()) {
        // Write errors are not reported: the file's absence tells.
        if (std::fwrite(fileHeader, 1, sizeof fileHeader, file.file()) == sizeof fileHeader)
            std::fwrite(bytes, 1, std::size_t(length), file.file());
        file.commit();
    }
    GlobalUnlock(&bitmap);
    return 1;
}

} // namespace quillon
