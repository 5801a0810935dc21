// BMP files as the jpeg tool reads them: every row its reader describes must lie inside the bytes.
#include "bmp_image.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillon::jpeg::BmpLayout layout;
    std::string error;
    if (!quillon::jpeg::describeBmp(data, size, size, layout, error))
        return 0;
    if (layout.width <= 0 || layout.height <= 0)
        std::abort();
    // The sanitizer sees every byte the encoder would read.
    unsigned sum = 0;
    for (int y = 0; y < layout.height; ++y) {
        const std::int64_t row = layout.topRow + std::int64_t(y) * layout.rowStep;
        if (row < 0 || std::uint64_t(row) + std::uint64_t(layout.width) * 3 > size)
            std::abort();
        for (int x = 0; x < layout.width * 3; ++x)
            sum += data[std::size_t(row) + std::size_t(x)];
    }
    volatile unsigned keep = sum;
    (void)keep;
    return 0;
}
