// Maps an uncompressed 24-bit BMP file and describes where its pixel rows lie for the encoder.
#pragma once

#include "mapped_file.h"

#include <cstddef>
#include <string>

namespace quillon::jpeg {

// The mapped file and where its pixel rows lie in it. Rows are BGR triples, as BMP stores
// them; rowStep is negative for the usual bottom-up files, so that topRow + y * rowStep is row y
// counted from the top in both orientations and the rows are never copied.
struct BmpImage {
    MappedFile file;
    int width = 0;
    int height = 0;
    const unsigned char* topRow = nullptr;
    std::ptrdiff_t rowStep = 0;
};

// Maps the file and checks it. On failure returns false and says why in error.
bool loadBmp(const std::string& path, BmpImage& image, std::string& error);

} // namespace quillon::jpeg
