/*
 * Checks a BMP header and finds where its pixel rows lie in the file, then reads bands of those
 * rows with pread. describeBmp turns the header bytes and the file size into a BmpLayout, where
 * topRow and rowStep give the offset of row y counted from the top. BmpFile::open reads the header
 * and fills m_layout through describeBmp; readRows needs a successful open first, because it uses
 * that layout and the open descriptor. Each band goes into one reused buffer, so the row pointers
 * from one call last only until the next call.
 */
#include "bmp_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quillon::jpeg {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40; // BITMAPINFOHEADER; later versions only add fields
constexpr std::uint32_t kUncompressed = 0;    // BI_RGB
constexpr std::int64_t kMaxSide = 65500;      // the largest side a baseline JPEG can have

// Builds the value from four bytes at p, least significant first, which is how BMP stores its
// fields.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

} // namespace

bool describeBmp(const unsigned char* data, std::size_t headerSize, std::uint64_t size, BmpLayout& image,
                 std::string& error) {
    // Bytes past the end of the file cannot be header, so a short file is judged by its size even
    // when headerSize is larger.
    const std::uint64_t known = std::min<std::uint64_t>(headerSize, size);
    if (known < 2 || data[0] != 'B' || data[1] != 'M') {
        error = "not a BMP file";
        return false;
    }
    // The 14-byte file header plus the 40-byte info header make 54 bytes, so every field read
    // below lies inside the known bytes.
    if (known < kFileHeaderSize + kInfoHeaderSize) {
        error = "truncated BMP header";
        return false;
    }
    const unsigned char* info = data + kFileHeaderSize;
    // The file header holds the pixel data offset at byte 10. The info header holds its own size
    // at 0, width at 4, height at 8, bits per pixel at 14 and compression at 16.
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
    // rows was widened to 64 bits before it was negated, so even the most negative height becomes
    // a large positive count and fails here.
    if (width <= 0 || rows == 0 || width > kMaxSide || rows > kMaxSide) {
        error = "unsupported picture size " + std::to_string(width) + " x " + std::to_string(rows);
        return false;
    }
    // Rows are padded to four bytes; the last row's padding may be missing from the file.
    const std::uint64_t stride = (std::uint64_t(width) * 3 + 3) & ~std::uint64_t(3);
    // The last row needs only width * 3 bytes, not a full stride. With offset 54, width 5 and 3
    // rows, this is 54 + 16 * 2 + 15 = 101 bytes.
    const std::uint64_t needed =
        std::uint64_t(pixelOffset) + stride * std::uint64_t(rows - 1) + std::uint64_t(width) * 3;
    if (needed > size) {
        error = "truncated BMP pixel data";
        return false;
    }
    image.width = width;
    image.height = static_cast<int>(rows);
    // Top-down rows start at pixelOffset and go forward. A bottom-up file stores its top row last,
    // so in the example above topRow is 54 + 32 = 86 and rowStep is -16.
    if (height < 0) {
        image.topRow = pixelOffset;
        image.rowStep = static_cast<std::int64_t>(stride);
    } else {
        image.topRow = static_cast<std::int64_t>(pixelOffset + stride * std::uint64_t(rows - 1));
        image.rowStep = -static_cast<std::int64_t>(stride);
    }
    return true;
}

// m_fd stays -1 when open was never called or ::open failed.
BmpFile::~BmpFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool BmpFile::open(const std::string& path, std::string& error) {
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    // A read shorter than kBmpHeaderBytes passes its real count on, so describeBmp rejects the
    // file as truncated.
    unsigned char header[kBmpHeaderBytes];
    const ssize_t got = ::pread(m_fd, header, sizeof header, 0);
    if (got < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The pixel-data bounds are checked against the file size reported by fstat.
    return describeBmp(header, std::size_t(got), std::uint64_t(info.st_size), m_layout, error);
}

bool BmpFile::readRows(int first, int count, std::vector<unsigned char*>& rows, std::string& error) {
    // In a bottom-up file the band's first row lies at the higher offset, so start takes the lower
    // of the two offsets.
    const std::int64_t firstRow = m_layout.topRow + std::int64_t(first) * m_layout.rowStep;
    const std::int64_t lastRow = firstRow + std::int64_t(count - 1) * m_layout.rowStep;
    const std::int64_t start = std::min(firstRow, lastRow);
    // For example, bottom-up with width 5, first 0 and count 2 puts the rows at 86 and 70. That
    // gives start 70 and a length of 16 + 15 = 31 bytes.
    const auto length = std::size_t(std::max(firstRow, lastRow) - start) + std::size_t(m_layout.width) * 3;
    m_band.resize(length);
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped; EINTR
    // just tries again.
    for (std::size_t done = 0; done < length;) {
        const ssize_t got = ::pread(m_fd, m_band.data() + done, length - done, start + std::int64_t(done));
        if (got > 0) {
            done += std::size_t(got);
        } else if (got == 0) {
            error = "truncated BMP pixel data"; // the file shrank after it was checked
            return false;
        } else if (errno != EINTR) {
            error = std::strerror(errno);
            return false;
        }
    }
    rows.resize(std::size_t(count));
    // Each pointer is its row's offset minus start. In the example, row 0 is at byte 16 of m_band
    // and row 1 at byte 0.
    for (int y = 0; y < count; ++y)
        rows[std::size_t(y)] = m_band.data() + (firstRow + std::int64_t(y) * m_layout.rowStep - start);
    return true;
}

} // namespace quillon::jpeg
