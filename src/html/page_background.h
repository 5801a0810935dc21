// The background picture of a page: everything the page draws except its horizontal text, which
// the page's HTML shows as text instead.
#pragma once

#include "quillon/quillon.h"
#include "surface/device_context.h"

namespace quillon {

// Draws the page's images, lines, polygons and turned text onto dc in the order they were
// recorded, each clipped by the clip element before it.
void DrawPageBackground(DeviceContext& dc, const PageObject& page);

} // namespace quillon
