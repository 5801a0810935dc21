// Encodes a BMP picture as a baseline JPEG file with libjpeg-turbo.
#pragma once

#include "bmp_image.h"

#include <string>

namespace quillon::jpeg {

struct EncodeOptions {
    int quality = 75; // libjpeg's scale; 0 acts as 1
    bool grayscale = false;
};

// Writes the JPEG beside path under a temporary name and renames it to path when complete, so a
// failed run leaves no half-written picture (and an earlier file of that name stays as it was).
// On failure returns false and says why in error.
bool writeJpeg(BmpFile& image, const EncodeOptions& options, const std::string& path, std::string& error);

} // namespace quillon::jpeg
