// Regions: sets of pixels held as y-x banded rectangles, made from rectangles, polygons or
// region data, combined, and written out in the RGNDATA byte layout.
#pragma once

#include "surface/gdi_types.h"

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace quillon {

class Region {
  public:
    Region(); // empty
    explicit Region(const Rect& rect);
    ~Region();
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    bool empty() const;
    bool isRectangle() const; // exactly one rectangle, its box
    Rect box() const;         // the bounding box; (0, 0, 0, 0) when empty
    std::vector<Rect> rects() const;
    bool contains(int x, int y) const;
    // The memory the region holds besides the object itself: its rectangles, as allocated.
    std::uint64_t bytes() const;

    pixman_region32_t* get() { return &m_region; }
    const pixman_region32_t* get() const { return &m_region; }

  private:
    pixman_region32_t m_region;
};

using RegionPtr = std::unique_ptr<Region>;

// Null only when memory runs out.
RegionPtr CreateRectRgn(int left, int top, int right, int bottom);

// The pixels whose centres lie inside the polygon under the fill mode (ALTERNATE or WINDING); the
// polygon is closed implicitly. Fewer than three points give an empty region. Null when points are
// missing, count is negative, the fill mode is unknown or memory runs out.
RegionPtr CreatePolygonRgn(const Point* points, int count, int fillMode);

// dest = a combined with b (RGN_AND, RGN_OR) or a copy of a (RGN_COPY; b is not used).
// Returns false on an unknown mode or when memory runs out; dest is then unchanged.
bool CombineRgn(Region& dest, const Region& a, const Region* b, int mode);

// Writes the region as RGNDATA into data when size is large enough. Returns the number of bytes
// the region data takes (also when data is null, to ask for the size), 0 when data is given but
// too small or region is null.
std::uint32_t GetRegionData(const Region* region, std::uint32_t size, void* data);

// Whether size bytes of RGNDATA hold exactly what GetRegionData writes for region.
bool RegionDataEquals(const Region& region, const void* data, std::uint32_t size);

// Builds a region from RGNDATA of size bytes. Null when the data is not well formed.
RegionPtr ExtCreateRegion(const void* data, std::uint32_t size);

} // namespace quillon
