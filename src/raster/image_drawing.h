// Images and stencil masks as 32-bit pixel blocks at the image's own resolution, placed on their
// bounding box in device pixels; the surface stretches them and leaves pure white out.
#pragma once

#include "raster/mask_files.h"
#include "surface/region.h"

#include <GfxState.h>
#include <Object.h>
#include <Stream.h>

namespace quillon {

// Where an image goes: the clip of the drawing call and the size of the page in pixels. With
// asDrawn, a sampled image or a stencil mask larger than its box is read into a block of the box's
// size instead of its own: only the samples that stretching onto the box would show, so it draws
// the same pixels.
struct ImageTarget {
    const Region& clip;
    int pageWidth;
    int pageHeight;
    bool asDrawn = false;
};

// Paints the mask's set samples in the fill colour; a DCT-encoded mask is kept as a file instead,
// once for each mask object (ref).
void drawStencilMask(GfxState& state, const Object* ref, Stream* str, int width, int height, bool invert,
                     bool inlineImg, const ImageTarget& target, MaskFiles& files);

// maskColors, when given, holds a [min, max] range per component of the raw samples.
void drawSampledImage(GfxState& state, Stream* str, int width, int height, GfxImageColorMap& colorMap,
                      const int* maskColors, bool inlineImg, const ImageTarget& target);

} // namespace quillon
