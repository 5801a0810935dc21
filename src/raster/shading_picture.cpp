#include "raster/shading_picture.h"

#include "raster/clip_scope.h"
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
    auto pixel = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
    const Rect clipBox = clip.box();
    Rect box;
    box.left = std::max({pixel(std::floor(xMin)), 0, clipBox.left});
    box.top = std::max({pixel(std::floor(yMin)), 0, clipBox.top});
    box.right = std::min({pixel(std::ceil(xMax)), pageWidth, clipBox.right});
    box.bottom = std::min({pixel(std::ceil(yMax)), pageHeight, clipBox.bottom});
    return box;
}

ShadingPicture::ShadingPicture(const Region& clip, const Rect& box)
    : m_clip(clip), m_box(box),
      m_block(std::max(0, box.right - box.left), std::max(0, box.bottom - box.top)) {
    if (m_block.width() > 0 && m_block.height() > 0 && m_block.allocate())
        m_block.whitenRowsOutside(0, 0);
}

ShadingPicture::~ShadingPicture() {
    if (!ready())
        return;
    int y = 0;
    while (y < m_block.height() && m_block.rowIsWhite(y))
        ++y;
    if (y == m_block.height())
        return;
    ClipScope scope(&m_clip);
    const int width = m_block.width(), height = m_block.height();
    DrawImage(32, 0, width, height, m_block.release(), m_box.left, m_box.top, width, height, nullptr);
}

std::uint32_t ShadingPicture::word(GfxColorSpace& space, const GfxColor& color) {
    GfxRGB rgb;
    space.getRGB(&color, &rgb);
    return imageWordOf(rgb);
}

} // namespace quillon
