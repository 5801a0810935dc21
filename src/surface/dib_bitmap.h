// The bitmap class: pixels held at the screen's depth together with a device-independent header
// (and colour table) that says in which format they are read out, written to BMP files and packed
// into movable memory. It also carries the clip region and character set the drawing surface uses.
#pragma once

#include "platform/global_memory.h"
#include "surface/gdi_types.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

class DeviceContext;
class Region;

// Where a bitmap's pixels came from.
enum BitmapSource {
    SOURCE_NONE = 0,
    SOURCE_FILE = 1,
    SOURCE_RESOURCE = 2,
    SOURCE_HANDLE = 3,
    SOURCE_CLIPBOARD = 4,
    SOURCE_BLANK = 5
};

// The screen every bitmap is compatible with: 32 bits per pixel in one plane, 96 dots per inch.
inline constexpr int kScreenBitsPerPixel = 32;
inline constexpr int kScreenPlanes = 1;
inline constexpr int kScreenHorzRes = 1920; // pixels
inline constexpr int kScreenVertRes = 1080;
inline constexpr int kScreenHorzSize = 508; // millimetres
inline constexpr int kScreenVertSize = 286;

// Row size in bytes of a device-independent bitmap: padded to four bytes.
constexpr std::int64_t DibStride(std::int64_t width, int bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}
bool IsValidDibDepth(int bitsPerPixel);
// Bytes of the colour table that follows a header.
std::uint32_t ColorTableSize(const BitmapInfoHeader& header);

class DibBitmap {
  public:
    DibBitmap();
    ~DibBitmap();
    DibBitmap(const DibBitmap&) = delete;
    DibBitmap& operator=(const DibBitmap&) = delete;

    void Destroy();

    // Depth of the device context (the screen when null); bits, when given, are top-down rows of
    // 32-bit 0x00RRGGBB pixels, width × 4 bytes each. 1 on success, 0 on failure.
    int Create(int width, int height, const DeviceContext* dc = nullptr, const void* bits = nullptr);
    int CreateWithDepth(int width, int height, int bitsPerPixel, const void* bits = nullptr);

    int GetWidth() const;
    int GetHeight() const;
    Rect GetRect() const;

    // Paints rect (the whole bitmap when null) with a solid colour. 0 when not created.
    int Fill(ColorRef color, const Rect* rect = nullptr);

    // Copies the bitmap, stretched from the top-left sourceSize (the whole bitmap when null) onto
    // targetRect ((0, 0, width, height) when null) of target, leaving the target as it was where
    // the source has keyColor (invert: only there).
    int DrawTransparent(DeviceContext& target, ColorRef keyColor, const Rect* targetRect = nullptr,
                        const Size* sourceSize = nullptr, bool invert = false);

    // Writes a BMP file at the header's depth (bitsPerPixel 0) or converted to bitsPerPixel;
    // fileName null: the name the bitmap was last saved to. 1 on success, 0 on failure.
    int SaveAs(const char* fileName, int bitsPerPixel = 0);
    // Writes the same file as SaveAs(fileName, 24) and destroys the bitmap: the rows are packed
    // within its own memory, which for a picture saved once saves a buffer of fresh memory.
    int SaveAsAndDestroy(const char* fileName);

    // The header, colour table and bottom-up rows in one movable block; null on failure.
    GlobalMemory* CopyToGlobalMemory() const;

    // Reads all rows, bottom-up, in the format of header (GetDIBits): into out, which must hold
    // stride × height bytes. For depths up to 8 the colour table at colorTable is filled as well.
    bool GetDIBits(const BitmapInfoHeader& header, RgbQuad* colorTable, std::uint8_t* out) const;

    // One pixel, or black outside the bitmap.
    ColorRef GetPixel(int x, int y) const;

    bool IsCreated() const { return created != 0; }
    int GetSource() const { return source; }
    const std::string& GetFileName() const { return fileName; }
    // Null when not created.
    const BitmapInfoHeader* GetHeader() const;
    // The pixel store (Cairo RGB24); null when not created.
    cairo_surface_t* GetSurface() const { return m_surface; }

    // Drawing state of the surface: the region painting is clipped to (never owned; null: none),
    // and the character set whose low byte the surface's fonts take.
    const Region* SetClipRegion(const Region* region);
    const Region* GetClipRegion() const { return clipRegion; }
    void SetCharSet(std::uint32_t value) { charSet = value; }
    std::uint32_t GetCharSet() const { return charSet; }

  private:
    bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& fileHeader) const;

    cairo_surface_t* m_surface = nullptr; // the pixels, at the screen's depth
    std::uint32_t charSet = 0;
    int created = 0;
    int source = SOURCE_NONE;
    const void* resourceId = nullptr;
    std::string fileName;
    std::vector<std::uint8_t> header; // 40-byte header followed by the colour table
    const Region* clipRegion = nullptr;
};

// A header (with colour table) for a width × height bitmap of bitsPerPixel, filled as a bitmap of
// that depth describes itself. Empty when the depth is not valid.
std::vector<std::uint8_t> MakeDibHeader(int width, int height, int bitsPerPixel);

} // namespace quillon
