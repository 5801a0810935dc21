// Shadings of triangles and of patches, split into flat fills the way the engine splits them, with
// a question before every fill whether to go on. The engine's own loop over a shading's triangles
// never asks: a shading of twelve kilobytes took four minutes as one operator, past any page limit.
#pragma once

#include <GfxState.h>
#include <OutputDev.h>

#include <functional>

namespace quillon {

// Fills the shading through out's fill(), each flat piece in the fill colour the engine would give
// it, until stop() says to end. Returns whether it went to the end.
bool fillGouraudShading(GfxState& state, GfxGouraudTriangleShading& shading, OutputDev& out,
                        const std::function<bool()>& stop);
bool fillPatchMeshShading(GfxState& state, GfxPatchMeshShading& shading, OutputDev& out,
                          const std::function<bool()>& stop);

} // namespace quillon
