// What a shading paints, as one picture: the pixels of a box of the page, each set to a colour or
// left transparent, recorded as one image element under the clip once the picture ends.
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
    // box: within the page; its memory comes from the page's budget.
    ShadingPicture(const Region& clip, const Rect& box);
    // Records the picture, unless every pixel was left transparent.
    ~ShadingPicture();
    ShadingPicture(const ShadingPicture&) = delete;
    ShadingPicture& operator=(const ShadingPicture&) = delete;

    // False when there is nothing to paint on: the box is empty or the page's budget refused it.
    bool ready() const { return m_block.data() != nullptr; }
    const Rect& box() const { return m_box; }

    // The pixels of page row y (within the box) from column box().left on. Only for a ready
    // picture.
    std::uint32_t* row(int y) { return m_block.row(m_box.bottom - 1 - y); }

    // A colour of the shading's colour space as a pixel word.
    static std::uint32_t word(GfxColorSpace& space, const GfxColor& color);

  private:
    const Region& m_clip;
    const Rect m_box;
    PixelBlock m_block;
};

} // namespace quillon
