// Pixel memory for the bitmaps' image surfaces, kept for the next bitmap when a surface goes.
// Every page gets fresh bitmaps of the same size; memory the process has not touched yet costs a
// page fault per 4 KiB on first use, which for a page-sized bitmap is more than painting the page.
#pragma once

#include <cairo.h>

namespace quillon {

// A zeroed RGB24 image surface of the size; its memory comes from bitmaps destroyed before when one
// of about that size was kept, and goes back to them when the surface is destroyed. The result
// is in an error state (check cairo_surface_status) when memory runs out.
cairo_surface_t* CreatePixelSurface(int width, int height);

} // namespace quillon
