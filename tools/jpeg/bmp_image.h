// Reads an uncompressed 24-bit BMP file row by row for the encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::jpeg {

// Where the pixel rows of a BMP lie in its file. Rows are BGR triples, as BMP stores them; rowStep
// is negative for the usual bottom-up files, so that topRow + y * rowStep is the offset of row y
// counted from the top in both orientations.
struct BmpLayout {
    int width = 0;
    int height = 0;
    std::int64_t topRow = 0;
    std::int64_t rowStep = 0;
};

// The BMP header needs no more than this many bytes from the start of the file.
inline constexpr std::size_t kBmpHeaderBytes = 54;

// Checks the header of a BMP file of fileSize bytes, given its first headerSize bytes (at most
// kBmpHeaderBytes are looked at), and describes its rows, each width * 3 bytes long and wholly
// inside the file. On failure returns false and says why in error.
bool describeBmp(const unsigned char* header, std::size_t headerSize, std::uint64_t fileSize,
                 BmpLayout& layout, std::string& error);

// An open BMP file whose rows are read from the top down, a band at a time. The encoder takes each
// band as it comes, so the picture never has to be in memory whole: fresh memory for a whole page
// cost more than reading it.
class BmpFile {
  public:
    BmpFile() = default;
    ~BmpFile();
    BmpFile(const BmpFile&) = delete;
    BmpFile& operator=(const BmpFile&) = delete;

    // Opens a regular file and checks its header. On failure returns false and says why in error.
    bool open(const std::string& path, std::string& error);

    const BmpLayout& layout() const { return m_layout; }

    // Reads count rows from row first (counted from the top) and points rows at them, top row
    // first; they stay valid until the next call. False with a reason in error when the file no
    // longer holds them.
    bool readRows(int first, int count, std::vector<unsigned char*>& rows, std::string& error);

  private:
    int m_fd = -1;
    BmpLayout m_layout;
    std::vector<unsigned char> m_band;
};

} // namespace quillon::jpeg
