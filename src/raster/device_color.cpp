/*
 * Converts graphics-state RGB colours to 0x00BBGGRR values for the drawing layer.
 */
#include "raster/device_color.h"

namespace quillon {

std::uint32_t colorComponentToByte(double component) {
    // For 0.5: 32767 >> 8 gives 127.
    return (static_cast<std::uint32_t>(static_cast<std::int64_t>(component * 65535.0)) >> 8) & 0xFF;
}

// Red goes in the low byte and blue in bits 16 to 23.
std::uint32_t toColorRef(const GfxRGB& rgb) {
    return colorComponentToByte(colToDbl(rgb.r)) | colorComponentToByte(colToDbl(rgb.g)) << 8 |
           colorComponentToByte(colToDbl(rgb.b)) << 16;
}

std::uint32_t fillColorRef(const GfxState* state) {
    GfxRGB rgb;
    state->getFillRGB(&rgb);
    return toColorRef(rgb);
}

std::uint32_t strokeColorRef(const GfxState* state) {
    GfxRGB rgb;
    state->getStrokeRGB(&rgb);
    return toColorRef(rgb);
}

} // namespace quillon
