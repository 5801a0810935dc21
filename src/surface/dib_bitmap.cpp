// The bitmap class. Pixels live in a Cairo RGB24 image surface (the screen's depth); every read-out
// converts them to the format its header states.
#include "surface/dib_bitmap.h"

#include "surface/device_context.h"
#include "surface/dib_format.h"
#include "surface/pixel_store.h"

#include "platform/safe_files.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace quillon {

bool IsValidDibDepth(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

std::uint32_t ColorTableSize(const BitmapInfoHeader& header) {
    if (header.bitCount == 16 || header.bitCount == 32)
        return 12; // three colour masks
    if (header.clrUsed != 0)
        return 4 * header.clrUsed;
    switch (header.bitCount) {
    case 1:
        return 4 * 2;
    case 4:
        return 4 * 16;
    case 8:
        return 4 * 256;
    default:
        return 0;
    }
}

std::vector<std::uint8_t> MakeDibHeader(int width, int height, int bitsPerPixel) {
    if (!IsValidDibDepth(bitsPerPixel))
        return {};
    BitmapInfoHeader h{};
    h.size = sizeof(BitmapInfoHeader);
    h.width = width;
    h.height = height;
    h.planes = 1;
    h.bitCount = std::uint16_t(bitsPerPixel);
    h.compression = bitsPerPixel == 16 || bitsPerPixel == 32 ? BI_BITFIELDS : BI_RGB;
    h.sizeImage = std::uint32_t(DibStride(width, bitsPerPixel) * height);
    h.xPelsPerMeter = GetDeviceCaps(HORZRES) * 1000 / GetDeviceCaps(HORZSIZE);
    h.yPelsPerMeter = GetDeviceCaps(VERTRES) * 1000 / GetDeviceCaps(VERTSIZE);
    h.clrUsed = 0;
    h.clrImportant = 0;
    // Memory blocks start out as FF bytes; the header and the colour table then overwrite them.
    std::vector<std::uint8_t> block(sizeof h + ColorTableSize(h), 0xFF);
    std::memcpy(block.data(), &h, sizeof h);
    FillColorTable(h, block.data() + sizeof h);
    return block;
}

DibBitmap::DibBitmap() = default;

DibBitmap::~DibBitmap() {
    Destroy();
}

void DibBitmap::Destroy() {
    if (!created)
        return;
    fileName.clear();
    header.clear();
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    resourceId = nullptr;
    source = SOURCE_NONE;
    created = 0;
}

int DibBitmap::Create(int width, int height, const DeviceContext* /*dc*/, const void* bits) {
    // Every context draws at the screen's depth; a one-bit context of several planes would count
    // its planes, which the screen here never has.
    int depth = GetDeviceCaps(BITSPIXEL);
    if (depth == 1 && GetDeviceCaps(PLANES) > 1)
        depth = GetDeviceCaps(PLANES);
    return CreateWithDepth(width, height, depth, bits);
}

int DibBitmap::CreateWithDepth(int width, int height, int bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0 || !IsValidDibDepth(bitsPerPixel))
        return 0;
    // Sizes beyond the pixel store or the memory limit fail like an allocation would.
    if (width > kMaxBitmapSide || height > kMaxBitmapSide || std::int64_t(width) * height > kMaxBitmapPixels)
        return 0;
    cairo_surface_t* surface = CreatePixelSurface(width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return 0;
    }
    if (bits) {
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y)
            std::memcpy(data + std::size_t(y) * stride,
                        static_cast<const std::uint8_t*>(bits) + std::size_t(y) * width * 4,
                        std::size_t(width) * 4);
        cairo_surface_mark_dirty(surface);
    }
    std::vector<std::uint8_t> newHeader = MakeDibHeader(width, height, bitsPerPixel);
    if (newHeader.empty()) {
        cairo_surface_destroy(surface);
        return 0;
    }
    if (created)
        cairo_surface_destroy(m_surface);
    m_surface = surface;
    header = std::move(newHeader);
    fileName.clear();
    resourceId = nullptr;
    source = SOURCE_BLANK;
    created = 1;
    return 1;
}

const BitmapInfoHeader* DibBitmap::GetHeader() const {
    return created ? reinterpret_cast<const BitmapInfoHeader*>(header.data()) : nullptr;
}

int DibBitmap::GetWidth() const {
    return created ? GetHeader()->width : 0;
}
int DibBitmap::GetHeight() const {
    return created ? GetHeader()->height : 0;
}
Rect DibBitmap::GetRect() const {
    return {0, 0, GetWidth(), GetHeight()};
}

const Region* DibBitmap::SetClipRegion(const Region* region) {
    const Region* previous = clipRegion;
    clipRegion = region;
    return previous;
}

int DibBitmap::Fill(ColorRef color, const Rect* rect) {
    if (!created)
        return 0;
    DeviceContext dc(*this);
    dc.FillSolidRect(rect ? *rect : GetRect(), color);
    return 1;
}

ColorRef DibBitmap::GetPixel(int x, int y) const {
    if (!created || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return kBlack;
    cairo_surface_flush(m_surface);
    const unsigned char* row =
        cairo_image_surface_get_data(m_surface) + std::size_t(y) * cairo_image_surface_get_stride(m_surface);
    return ColorFromPixel(reinterpret_cast<const std::uint32_t*>(row)[x]);
}

bool DibBitmap::GetDIBits(const BitmapInfoHeader& format, RgbQuad* colorTable, std::uint8_t* out) const {
    if (!created || !IsValidDibDepth(format.bitCount))
        return false;
    cairo_surface_flush(m_surface);
    ReadPixels(cairo_image_surface_get_data(m_surface), cairo_image_surface_get_stride(m_surface), GetWidth(),
               GetHeight(), format, colorTable, out);
    return true;
}

int DibBitmap::DrawTransparent(DeviceContext& target, ColorRef keyColor, const Rect* targetRect,
                               const Size* sourceSize, bool invert) {
    if (!created)
        return 1;
    const Rect to = targetRect ? *targetRect : GetRect();
    if (!target.RectVisible(to))
        return 1;
    const Size from = sourceSize ? *sourceSize : Size{GetWidth(), GetHeight()};

    // The mask turns into the target's background colour where its bits are set and into its text
    // colour elsewhere: white/black keeps the target under key pixels, black/white the reverse.
    const ColorRef oldBk = target.SetBkColor(invert ? kBlack : kWhite);
    const ColorRef oldText = target.SetTextColor(invert ? kWhite : kBlack);

    DeviceContext sourceDc(*this);
    DibBitmap mask;
    if (from.cx > 0 && from.cy > 0 && mask.CreateWithDepth(from.cx, from.cy, 1)) {
        // Copying colour into a one-bit bitmap sets the bits where the source has its background colour.
        DeviceContext maskDc(mask);
        sourceDc.SetBkColor(keyColor);
        maskDc.StretchBlt(0, 0, from.cx, from.cy, sourceDc, 0, 0, from.cx, from.cy, SRCCOPY);

        const int oldMode = target.SetStretchBltMode(COLORONCOLOR);
        target.StretchBlt(to.left, to.top, to.width(), to.height(), sourceDc, 0, 0, from.cx, from.cy,
                          SRCINVERT);
        target.StretchBlt(to.left, to.top, to.width(), to.height(), maskDc, 0, 0, from.cx, from.cy, SRCAND);
        target.StretchBlt(to.left, to.top, to.width(), to.height(), sourceDc, 0, 0, from.cx, from.cy,
                          SRCINVERT);
        target.SetStretchBltMode(oldMode);
    }
    target.SetBkColor(oldBk);
    target.SetTextColor(oldText);
    return 1;
}

namespace {

void putLE16(std::uint8_t* at, std::uint32_t v) {
    at[0] = std::uint8_t(v);
    at[1] = std::uint8_t(v >> 8);
}

void putLE32(std::uint8_t* at, std::uint32_t v) {
    putLE16(at, v);
    putLE16(at + 2, v >> 16);
}

// Bytes of pixels of a bitmap in header's format; 0 when they exceed what is ever allocated.
std::size_t PixelSize(const BitmapInfoHeader& h) {
    const std::int64_t size =
        DibStride(h.width, h.bitCount) * (h.height < 0 ? -std::int64_t(h.height) : h.height);
    return size > kMaxBitmapPixels * 4 ? 0 : std::size_t(size);
}

// The 14-byte file header, then the info header and its colour table.
bool writeBmpHead(std::FILE* file, const std::vector<std::uint8_t>& fileHeader, std::size_t pixelSize) {
    const std::uint32_t colorTable =
        ColorTableSize(*reinterpret_cast<const BitmapInfoHeader*>(fileHeader.data()));
    std::uint8_t fileHead[14];
    putLE16(fileHead, 0x4D42); // "BM"
    putLE32(fileHead + 2, std::uint32_t(54 + colorTable + pixelSize));
    putLE16(fileHead + 6, 0);
    putLE16(fileHead + 8, 0);
    putLE32(fileHead + 10, 54 + colorTable);
    return std::fwrite(fileHead, 1, sizeof fileHead, file) == sizeof fileHead &&
           std::fwrite(fileHeader.data(), 1, sizeof(BitmapInfoHeader) + colorTable, file) ==
               sizeof(BitmapInfoHeader) + colorTable;
}

// Rows go out in writes of about 256 KiB. Writes that large let the file's cache take large
// blocks, which the encoder reads and the file's removal frees faster (a letter page written in
// 32 KiB pieces took twice as long).
constexpr std::size_t kBytesPerWrite = 262144;

// Writes count pieces, continuing after a write that took only part of them.
bool writeAllPieces(int fd, iovec* pieces, int count) {
    while (count > 0) {
        const ssize_t n = ::writev(fd, pieces, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        for (std::size_t done = std::size_t(n); done > 0;) {
            const std::size_t step = std::min(done, pieces->iov_len);
            pieces->iov_base = static_cast<std::uint8_t*>(pieces->iov_base) + step;
            pieces->iov_len -= step;
            done -= step;
            if (pieces->iov_len == 0) {
                ++pieces;
                --count;
            }
        }
    }
    return true;
}

} // namespace

bool DibBitmap::WriteFile(const std::string& path, const std::vector<std::uint8_t>& fileHeader) const {
    const auto& h = *reinterpret_cast<const BitmapInfoHeader*>(fileHeader.data());
    const std::size_t pixelSize = PixelSize(h);
    if (pixelSize == 0)
        return false;

    // Written under a new name and renamed into place: a link planted at path is replaced, not followed.
    ReplacementFile replacement(path);
    std::FILE* file = replacement.file();
    if (!file || !writeBmpHead(file, fileHeader, pixelSize))
        return false;

    // The rows are converted in one buffer a write's worth at a time; a page-sized copy would cost
    // more in fresh memory than the conversion itself.
    cairo_surface_flush(m_surface);
    const std::uint8_t* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    const int width = GetWidth(), height = GetHeight();
    const std::size_t rowSize = std::size_t(DibStride(width, h.bitCount));
    const int rowsPerPiece = int(std::clamp<std::size_t>(kBytesPerWrite / rowSize, 1, std::size_t(height)));
    std::vector<std::uint8_t> piece(rowSize * std::size_t(rowsPerPiece));
    const DibRowConverter converter(h);
    for (int row = 0; row < height;) {
        const int rows = std::min(rowsPerPiece, height - row);
        for (int i = 0; i < rows; ++i, ++row) {
            const auto* in =
                reinterpret_cast<const std::uint32_t*>(data + std::size_t(height - 1 - row) * stride);
            converter.Convert(in, width, piece.data() + std::size_t(i) * rowSize);
        }
        const std::size_t bytes = std::size_t(rows) * rowSize;
        if (std::fwrite(piece.data(), 1, bytes, file) != bytes)
            return false;
    }
    return replacement.commit();
}

int DibBitmap::SaveAsAndDestroy(const char* name) {
    if (!created || !name)
        return 0;
    const std::vector<std::uint8_t> fileHeader = MakeDibHeader(GetWidth(), GetHeight(), 24);
    const std::size_t pixelSize = PixelSize(*reinterpret_cast<const BitmapInfoHeader*>(fileHeader.data()));
    ReplacementFile replacement(name);
    std::FILE* file = replacement.file();
    if (pixelSize == 0 || !file || !writeBmpHead(file, fileHeader, pixelSize) || std::fflush(file) != 0) {
        Destroy();
        return 0;
    }

    // Each row is packed to three bytes a pixel where the rows start anew at the packed size: row y
    // then ends before row y + 1 begins, and a pixel's bytes never reach a pixel not read yet.
    cairo_surface_flush(m_surface);
    std::uint8_t* data = cairo_image_surface_get_data(m_surface);
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(m_surface));
    const int width = GetWidth(), height = GetHeight();
    const std::size_t rowSize = std::size_t(DibStride(width, 24));
    const DibRowConverter converter(*reinterpret_cast<const BitmapInfoHeader*>(fileHeader.data()));
    for (int y = 0; y < height; ++y)
        converter.Convert(reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride), width,
                          data + std::size_t(y) * rowSize);

    // The file holds them bottom-up.
    const int rowsPerWrite = int(std::clamp<std::size_t>(kBytesPerWrite / rowSize, 1, IOV_MAX));
    std::vector<iovec> pieces(std::size_t(std::min(rowsPerWrite, height)));
    bool written = true;
    for (int row = height - 1; written && row >= 0;) {
        int count = 0;
        for (; count < rowsPerWrite && row >= 0; ++count, --row)
            pieces[std::size_t(count)] = iovec{data + std::size_t(row) * rowSize, rowSize};
        written = writeAllPieces(::fileno(file), pieces.data(), count);
    }
    Destroy();
    return written && replacement.commit() ? 1 : 0;
}

int DibBitmap::SaveAs(const char* name, int bitsPerPixel) {
    if (!created)
        return 0;
    if (bitsPerPixel != 0 && !IsValidDibDepth(bitsPerPixel))
        return 0;
    if (!name && fileName.empty())
        return 0;
    const std::string path = name ? std::string(name) : fileName;

    if (bitsPerPixel == 0) {
        if (!WriteFile(path, header))
            return 0;
        fileName = path;
        return 1;
    }
    const std::string oldName = fileName;
    fileName = path;
    std::vector<std::uint8_t> converted = MakeDibHeader(GetWidth(), GetHeight(), bitsPerPixel);
    if (converted.empty() || !WriteFile(path, converted)) {
        fileName = oldName;
        return 0;
    }
    header = std::move(converted);
    return 1;
}

GlobalMemory* DibBitmap::CopyToGlobalMemory() const {
    if (!created)
        return nullptr;
    const auto& h = *GetHeader();
    const std::size_t pixelSize = PixelSize(h);
    if (pixelSize == 0)
        return nullptr;
    GlobalMemory* memory = GlobalAlloc(header.size() + pixelSize);
    if (!memory)
        return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(memory));
    std::memcpy(bytes, header.data(), header.size());
    const bool read = GetDIBits(h, nullptr, bytes + header.size());
    GlobalUnlock(memory);
    if (!read)
        return GlobalFree(memory);
    return memory;
}

} // namespace quillon
