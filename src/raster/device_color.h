// Colours of the graphics state as the drawing layer takes them: 0x00BBGGRR, 8 bits a component.
#pragma once

#include <GfxState.h>

#include <cstdint>

namespace quillon {

// One component in [0, 1] to 8 bits: trunc(c * 65535) >> 8, so 1.0 gives 255 and 0.5 gives 127.
std::uint32_t colorComponentToByte(double component);

std::uint32_t toColorRef(const GfxRGB& rgb);
std::uint32_t fillColorRef(const GfxState* state);
std::uint32_t strokeColorRef(const GfxState* state);

} // namespace quillon
