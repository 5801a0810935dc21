// Shadings of triangles and of patches, with a question before every triangle or piece whether to
// go on. The engine's own loop over a shading's triangles never asks: a shading of twelve
// kilobytes took four minutes as one operator, past any page limit.
#pragma once

#include "surface/region.h"

#include <GfxState.h>

#include <functional>

namespace quillon {

// Each paints the shading into one image element of the pixels it covers within the page and the
// clip, every pixel in the colour interpolated at its centre, until stop() says to end. Patches are
// split into pieces of a few pixels, each painted as two triangles. Returns whether it went to the
// end.
bool paintGouraudShading(const GfxState& state, GfxGouraudTriangleShading& shading, const Region& clip,
                         int pageWidth, int pageHeight, const std::function<bool()>& stop);
bool paintPatchMeshShading(const GfxState& state, GfxPatchMeshShading& shading, const Region& clip,
                           int pageWidth, int pageHeight, const std::function<bool()>& stop);

} // namespace quillon
