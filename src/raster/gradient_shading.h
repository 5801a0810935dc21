// Axial and radial shadings painted pixel by pixel into one picture each, every pixel of the clip
// in the colour the shading has at its centre. Split the engine's way, a shading became up to 256
// strips, each a polygon and its outline drawn through the clip, and showed as bands.
#pragma once

#include "surface/region.h"

#include <GfxState.h>

#include <functional>

namespace quillon {

// Each returns false, having painted nothing, for a shading whose geometry leaves nothing to
// paint this way (an axis or circles of no size, a matrix that flattens the page): the engine draws
// those itself. stop() is asked before every row of pixels.
bool paintAxialShading(const GfxState& state, GfxAxialShading& shading, const Region& clip, int pageWidth,
                       int pageHeight, const std::function<bool()>& stop);
bool paintRadialShading(const GfxState& state, GfxRadialShading& shading, const Region& clip, int pageWidth,
                        int pageHeight, const std::function<bool()>& stop);

} // namespace quillon
