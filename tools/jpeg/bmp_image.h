// Reads an uncompressed 24-bit BMP file and describes where its pixel rows lie for the encoder.
#pragma once

#include "file_buffer.h"

#include <cstddef>
#include <string>

namespace quillon::jpeg {

// Where the pixel rows of a BMP lie in its bytes. Rows are BGR triples, as BMP stores them;
// rowStep is negative for the usual bottom-up files, so that topRow + y * rowStep is row y counted
// from the top in both orientations and the rows are never copied.
struct BmpLayout {
    int width = 0;
    int height = 0;
    const unsigned char* topRow = nullptr;
    std::ptrdiff_t rowStep = 0;
};

// The file's bytes and the layout of its rows.
struct BmpImage : BmpLayout {
    FileBuffer file;
};

// Checks the size bytes of a BMP file at data and describes its rows, each width * 3 bytes long
// and wholly inside the bytes. On failure returns false and says why in error.
bool describeBmp(const unsigned char* data, std::size_t size, BmpLayout& layout, std::string& error);

// Reads the file and checks it. On failure returns false and says why in error.
bool loadBmp(const std::string& path, BmpImage& image, std::string& error);

} // namespace quillon::jpeg
