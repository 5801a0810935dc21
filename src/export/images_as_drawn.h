// Pages displayed only to be painted again at the same size (the background pictures of the HTML
// pages) need their sampled images only at the size they are drawn: a 600 dpi scan then takes the
// memory and the colour conversions of its page, not of its own 35 million samples.
#pragma once

#include "quillon/quillon.h"

namespace quillon {

// From now on, the pages handle displays keep sampled images at the size they are drawn, and so do
// the drawing copies of handle made afterwards (see ImageTarget). Painted, such a page gives the
// same pixels; recorded, its image elements are smaller than their images.
void KeepImagesAsDrawn(DocumentHandle* handle);

} // namespace quillon
