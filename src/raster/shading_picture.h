// What a shading paints, as one picture over a box of the page, each pixel set to a colour or left
// transparent, recorded as one image element under the clip once the picture ends. A picture that
// is the same all along its rows (or columns) keeps one column (or row), stretched over the box.
#pragma once

#include "raster/pixel_block.h"
#include "surface/gdi_types.h"
#include "surface/region.h"

#include <GfxState.h>

#include <cmath>
#include <cstdint>

namespace quillon {

// The pixels a shading can paint: those of the box of device points (xMin, yMin)-(xMax, yMax)
// within the page, the clip region's box and the engine's box of its clip (only the engine knows
// a clip to a stroked outline, which a pattern on a stroke sets).
Rect ShadingPixelBox(const GfxState& state, const Region& clip, int pageWidth, int pageHeight,
                     double xMin = -INFINITY, double yMin = -INFINITY, double xMax = INFINITY,
                     double yMax = INFINITY);

class ShadingPicture {
  public:
    // box: within the page. The picture has columns x rows pixels (by default one for every pixel
    // of the box), their memory from the page's budget.
    ShadingPicture(const Region& clip, const Rect& box);
    ShadingPicture(const Region& clip, const Rect& box, int columns, int rows);
    // Records the picture, unless every pixel was left transparent.
    ~ShadingPicture();
    ShadingPicture(const ShadingPicture&) = delete;
    ShadingPicture& operator=(const ShadingPicture&) = delete;

    // False when there is nothing to paint on: the box is empty or the page's budget refused it.
    bool ready() const { return m_block.data() != nullptr; }
    const Rect& box() const { return m_box; }

    int columns() const { return m_block.width(); }
    int rows() const { return m_block.height(); }
    // The columns() pixels of the picture's row r, 0 at the top. Only for a ready picture.
    std::uint32_t* row(int r) { return m_block.row(m_block.height() - 1 - r); }

    // A colour of the shading's colour space as a pixel word.
    static std::uint32_t word(GfxColorSpace& space, const GfxColor& color);

  private:
    const Region& m_clip;
    const Rect m_box;
    PixelBlock m_block;
};

} // namespace quillon
