/*
 * ShadingPixelBox narrows a shading's device box to the engine's clip box, the page and the clip
 * region's box; a ShadingPicture over that box holds a pixel block, and its destructor draws it as
 * one image under the clip unless every row stayed white.
 */
#include "raster/shading_picture.h"

#include "raster/clip_scope.h"
#include "raster/device_coords.h"
#include "raster/image_row_colors.h"

#include <algorithm>
#include <cmath>

namespace quillon {

Rect ShadingPixelBox(const GfxState& state, const Region& clip, int pageWidth, int pageHeight, double xMin,
                     double yMin, double xMax, double yMax) {
    double clipXMin, clipYMin, clipXMax, clipYMax;
    state.getClipBBox(&clipXMin, &clipYMin, &clipXMax, &clipYMax);
    xMin = std::max(xMin, clipXMin), yMin = std::max(yMin, clipYMin);
    xMax = std::min(xMax, clipXMax), yMax = std::min(yMax, clipYMax);
    const Rect clipBox = clip.box();
    Rect box;
    // Floor and ceil keep partly covered pixels: xMin 3.4 and xMax 7.2 give columns 3 up to 8,
    // before the page and clip limits.
    box.left = std::max({truncCoordinate(std::floor(xMin)), 0, clipBox.left});
    box.top = std::max({truncCoordinate(std::floor(yMin)), 0, clipBox.top});
    box.right = std::min({truncCoordinate(std::ceil(xMax)), pageWidth, clipBox.right});
    box.bottom = std::min({truncCoordinate(std::ceil(yMax)), pageHeight, clipBox.bottom});
    return box;
}

ShadingPicture::ShadingPicture(const Region& clip, const Rect& box)
    : ShadingPicture(clip, box, box.right - box.left, box.bottom - box.top) {}

ShadingPicture::ShadingPicture(const Region& clip, const Rect& box, int columns, int rows)
    : m_clip(clip), m_box(box), m_block(std::max(0, columns), std::max(0, rows)) {
    // Only a non-empty box whose block was allocated gets whitened; otherwise ready() stays false.
    if (box.right > box.left && box.bottom > box.top && m_block.width() > 0 && m_block.height() > 0 &&
        m_block.allocate())
        m_block.whitenRowsOutside(0, 0);
}

ShadingPicture::~ShadingPicture() {
    if (!ready())
        return;
    int y = 0;
    // Reaching the last row means every row is white, so nothing is recorded.
    while (y < m_block.height() && m_block.rowIsWhite(y))
        ++y;
    if (y == m_block.height())
        return;
    ClipScope scope(&m_clip);
    const int columns = m_block.width(), rows = m_block.height();
    // The block's pixels are stretched over the whole box, so fewer columns or rows than the box
    // still cover it.
    DrawImage(32, 0, columns, rows, m_block.release(), m_box.left, m_box.top, m_box.right - m_box.left,
              m_box.bottom - m_box.top, nullptr);
}

std::uint32_t ShadingPicture::word(GfxColorSpace& space, const GfxColor& color) {
    GfxRGB rgb;
    space.getRGB(&color, &rgb);
    return imageWordOf(rgb);
}

} // namespace quillon
