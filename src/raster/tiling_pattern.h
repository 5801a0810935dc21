// Tiling patterns drawn tile by tile as the engine draws them, from content and resources made
// once. For every tile the engine reads the pattern's content stream from the file again, inflates
// it, and builds its resources anew (every font of it included); a pattern cell of a few points
// over a page is thousands of tiles, and that took more than the rest of the page.
#pragma once

#include <Gfx.h>
#include <GfxState.h>

#include <functional>

namespace quillon {

// Draws the tiles x0..x1 by y0..y1 (ends excluded) of pattern through gfx, the form at each placed
// as the engine places it from matrix and the steps, until stop() says to end: the engine asks
// nothing between tiles, and a cell a hundredth of a point wide fills a page with billions of them.
// False, with nothing drawn, when the content cannot be read or is too large to hold: the engine
// then draws the tiles itself.
bool drawTiles(Gfx& gfx, GfxTilingPattern& pattern, const double* matrix, int x0, int y0, int x1, int y1,
               double xStep, double yStep, const std::function<bool()>& stop);

} // namespace quillon
