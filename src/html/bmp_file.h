// Page bitmaps (packed device-independent bitmaps in movable memory) written as BMP files.
#pragma once

#include "quillon/quillon.h"

#include <string>

namespace quillon {

// Writes the 14-byte file header and then the packed bitmap as it stands in memory. The size of
// its pixels is computed from the header and stored into it (for run-length compression the
// header's own size is taken). Result 1 when the bitmap was taken, also when the file could not be
// made; 0 when the block holds an old core header or fewer bytes than its header describes.
int WritePackedBitmap(GlobalMemory& bitmap, const std::string& path);

} // namespace quillon
