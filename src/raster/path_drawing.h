// Paths of the graphics state as integer device polylines and polygons: curve flattening,
// clamping, merging of subpaths into polygons, and what stroke, fill and clip hand the surface.
#pragma once

#include "raster/overlap_search.h"
#include "surface/gdi_types.h"
#include "surface/region.h"

#include <GfxState.h>

#include <vector>

namespace quillon {

// Fill rules of the engine's fill and clip operations.
inline constexpr int kEvenOdd = 0;
inline constexpr int kNonZero = 1;

// Converts the current path into device points. The buffers stay with the device, so ordinary
// paths are converted without allocating.
class PathConverter {
  public:
    struct Piece {
        int start; // index of the first point
        int count;
    };

    PathConverter();

    // Stroke mode: one piece per subpath, as drawn. Fill mode: each subpath closed and followed by
    // a spare point, merged into polygons that return to their first start point between members.
    void convert(const GfxState& state, bool fillMode, int flatness, int pageWidth, int pageHeight);

    const Point* points() const { return m_points.data(); }
    const std::vector<Piece>& pieces() const { return m_pieces; }
    int subpathCount() const { return int(m_subpaths.size()); }

  private:
    void addPoint(double x, double y);
    void flattenCurve(const double* xs, const double* ys, int flatness);
    void mergeIntoPolygons();

    std::vector<Point> m_points;
    std::vector<Piece> m_subpaths;
    std::vector<SubpathBox> m_boxes;
    std::vector<Piece> m_pieces;
};

// One DrawLine per segment; clip null draws unclipped. A single point draws nothing.
void emitPolyline(const Region* clip, ColorRef color, const Point* points, int count, int width, bool dashed);
// One FillPolygon under the fill rule (kEvenOdd or kNonZero).
void emitPolygon(const Region& clip, ColorRef color, const Point* points, int count, int fillRule);

void strokePath(PathConverter& path, GfxState& state, const Region& clip, int flatness, int pageWidth,
                int pageHeight);
void fillPath(PathConverter& path, const GfxState& state, const Region& clip, int flatness, int fillRule,
              int pageWidth, int pageHeight);
// The area of the current path under the fill rule; null when memory runs out.
RegionPtr pathRegion(PathConverter& path, const GfxState& state, int flatness, int fillRule, int pageWidth,
                     int pageHeight);

// Reports line caps and joins the engine does not know; drawing never uses them.
void checkLineAttributes(const GfxState& state);

} // namespace quillon
