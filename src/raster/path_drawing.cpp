// Path conversion and the path operations. Curves are flattened by halving until the inner control
// points lie near the chord's midpoint; points are clamped to a band around the page so that
// polygons far off the page stay cheap to scan convert.
#include "raster/path_drawing.h"

#include "raster/clip_scope.h"
#include "raster/device_color.h"
#include "raster/device_coords.h"
#include "surface/drawing_surface.h"

#include <Error.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace quillon {

namespace {

// A curve is halved at most six times: 64 segments at the most.
constexpr int kCurveSlots = 64;

} // namespace

PathConverter::PathConverter() {
    m_points.reserve(256);
    m_subpaths.reserve(16);
    m_boxes.reserve(16);
    m_pieces.reserve(16);
}

void PathConverter::addPoint(double x, double y) {
    m_points.push_back(Point{roundCoordinate(x), roundCoordinate(y)});
}

void PathConverter::flattenCurve(const double* xs, const double* ys, int flatness) {
    double flat = double(flatness) * flatness;
    if (flat < 1)
        flat = 1;
    // Slot p holds a piece's start point and inner control points; next[p] is the slot of its end.
    double cx[kCurveSlots + 1][3], cy[kCurveSlots + 1][3];
    int next[kCurveSlots + 1];
    cx[0][0] = xs[0], cx[0][1] = xs[1], cx[0][2] = xs[2];
    cy[0][0] = ys[0], cy[0][1] = ys[1], cy[0][2] = ys[2];
    cx[kCurveSlots][0] = xs[3];
    cy[kCurveSlots][0] = ys[3];
    next[0] = kCurveSlots;
    int p1 = 0;
    while (p1 < kCurveSlots) {
        const int p2 = next[p1];
        const double x0 = cx[p1][0], y0 = cy[p1][0], x1 = cx[p1][1], y1 = cy[p1][1];
        const double x2 = cx[p1][2], y2 = cy[p1][2], x3 = cx[p2][0], y3 = cy[p2][0];
        const double mx = (x0 + x3) * 0.5, my = (y0 + y3) * 0.5;
        const double d1 = (x1 - mx) * (x1 - mx) + (y1 - my) * (y1 - my);
        const double d2 = (x2 - mx) * (x2 - mx) + (y2 - my) * (y2 - my);
        if (p2 - p1 <= 1 || (d1 <= flat && d2 <= flat)) {
            addPoint(x3, y3);
            p1 = p2;
            continue;
        }
        const double xl1 = (x0 + x1) * 0.5, yl1 = (y0 + y1) * 0.5;
        const double xh = (x1 + x2) * 0.5, yh = (y1 + y2) * 0.5;
        const double xr2 = (x2 + x3) * 0.5, yr2 = (y2 + y3) * 0.5;
        const double xl2 = (xl1 + xh) * 0.5, yl2 = (yl1 + yh) * 0.5;
        const double xr1 = (xh + xr2) * 0.5, yr1 = (yh + yr2) * 0.5;
        const double xm = (xl2 + xr1) * 0.5, ym = (yl2 + yr1) * 0.5;
        const int p3 = (p1 + p2) / 2;
        cx[p1][1] = xl1, cy[p1][1] = yl1, cx[p1][2] = xl2, cy[p1][2] = yl2;
        cx[p3][0] = xm, cy[p3][0] = ym, cx[p3][1] = xr1, cy[p3][1] = yr1, cx[p3][2] = xr2, cy[p3][2] = yr2;
        next[p1] = p3;
        next[p3] = p2;
    }
}

void PathConverter::convert(const GfxState& state, bool fillMode, int flatness, int pageWidth,
                            int pageHeight) {
    m_points.clear();
    m_subpaths.clear();
    m_boxes.clear();
    m_pieces.clear();
    const GfxPath* path = state.getPath();
    if (!path)
        return;
    for (int s = 0; s < path->getNumSubpaths(); ++s) {
        const GfxSubpath* subpath = path->getSubpath(s);
        const int n = subpath->getNumPoints();
        const int start = int(m_points.size());
        for (int i = 0; i < n;) {
            if (i > 0 && subpath->getCurve(i) && i + 2 < n) {
                double xs[4], ys[4];
                for (int k = 0; k < 4; ++k)
                    state.transform(subpath->getX(i - 1 + k), subpath->getY(i - 1 + k), &xs[k], &ys[k]);
                flattenCurve(xs, ys, flatness);
                i += 3;
            } else {
                double x, y;
                state.transform(subpath->getX(i), subpath->getY(i), &x, &y);
                addPoint(x, y);
                ++i;
            }
        }
        if (int(m_points.size()) == start)
            continue;
        if (fillMode) {
            SubpathBox box{m_points[start].x, m_points[start].x, m_points[start].y, m_points[start].y};
            for (auto p = m_points.begin() + start; p != m_points.end(); ++p) {
                box.xMin = std::min(box.xMin, p->x), box.xMax = std::max(box.xMax, p->x);
                box.yMin = std::min(box.yMin, p->y), box.yMax = std::max(box.yMax, p->y);
            }
            m_boxes.push_back(box);
            const Point first = m_points[start];
            if (m_points.back().x != first.x || m_points.back().y != first.y)
                m_points.push_back(first);
        }
        m_subpaths.push_back(Piece{start, int(m_points.size()) - start});
        if (fillMode)
            m_points.push_back(m_points[start]); // the spare point, set when merging
    }

    const std::int64_t w = pageWidth, h = pageHeight;
    for (Point& p : m_points) {
        p.x = int(std::clamp<std::int64_t>(p.x, -w, 2 * w));
        p.y = int(std::clamp<std::int64_t>(p.y, -h, 2 * h));
    }
    if (fillMode)
        mergeIntoPolygons();
    else
        m_pieces = m_subpaths;
}

// Subpaths join the polygon before them while their boxes have area (or touch a later one): the
// polygon returns to its first start point after each member, so the connecting edges cancel and
// the polygon covers exactly what its members cover under either fill rule.
void PathConverter::mergeIntoPolygons() {
    const int n = int(m_subpaths.size());
    // A subpath without area overlaps no box of its own; paths of many such subpaths are searched
    // through a tree of their boxes instead of box after box.
    constexpr int kLinearSearch = 64;
    std::optional<OverlapSearch> search;
    auto firstOverlapping = [&](int i) {
        const SubpathBox& box = m_boxes[std::size_t(i)];
        if (n - i <= kLinearSearch || boxesOverlap(box, box)) {
            for (int k = i; k < n; ++k)
                if (boxesOverlap(m_boxes[std::size_t(k)], box))
                    return k;
            return -1;
        }
        if (!search)
            search.emplace(m_boxes);
        return search->firstOverlapping(i, box);
    };
    auto join = [&](int member, int first, Piece& polygon) {
        const Piece& sub = m_subpaths[std::size_t(member)];
        m_points[std::size_t(sub.start + sub.count)] =
            m_points[std::size_t(m_subpaths[std::size_t(first)].start)];
        polygon.count += sub.count + 1;
    };
    int s = 0;
    while (s < n) {
        Piece polygon{m_subpaths[std::size_t(s)].start, 0};
        join(s, s, polygon);
        int i = s + 1;
        while (i < n) {
            const int found = firstOverlapping(i);
            if (found < 0)
                break;
            for (int k = i; k <= found; ++k)
                join(k, s, polygon);
            i = found + 1;
        }
        m_pieces.push_back(polygon);
        s = i;
    }
}

void emitPolyline(const Region* clip, ColorRef color, const Point* points, int count, int width,
                  bool dashed) {
    ClipScope scope(clip);
    for (int k = 0; k + 1 < count; ++k)
        DrawLine(points[k].x, points[k].y, points[k + 1].x, points[k + 1].y, width, color,
                 dashed ? PS_DASH : PS_SOLID);
}

void emitPolygon(const Region& clip, ColorRef color, const Point* points, int count, int fillRule) {
    ClipScope scope(&clip);
    FillPolygon(points, count, 0, fillRule == kNonZero ? WINDING : ALTERNATE, 1, color);
}

void strokePath(PathConverter& path, GfxState& state, const Region& clip, int flatness, int pageWidth,
                int pageHeight) {
    path.convert(state, false, flatness, pageWidth, pageHeight);
    int width = roundCoordinate(state.getTransformedLineWidth());
    if (width <= 0)
        width = 1;
    double dashStart;
    const bool dashed = !state.getLineDash(&dashStart).empty();
    const ColorRef color = strokeColorRef(&state);
    for (const auto& piece : path.pieces())
        emitPolyline(&clip, color, path.points() + piece.start, piece.count, width, dashed);
}

void fillPath(PathConverter& path, const GfxState& state, const Region& clip, int flatness, int fillRule,
              int pageWidth, int pageHeight) {
    path.convert(state, true, flatness, pageWidth, pageHeight);
    const ColorRef color = fillColorRef(&state);
    for (const auto& piece : path.pieces()) {
        emitPolygon(clip, color, path.points() + piece.start, piece.count, fillRule);
        // A polygon fill leaves out the pixels of its right and bottom edges; a lone outline adds them.
        if (path.subpathCount() == 1)
            emitPolyline(&clip, color, path.points() + piece.start, piece.count, 1, false);
    }
}

RegionPtr pathRegion(PathConverter& path, const GfxState& state, int flatness, int fillRule, int pageWidth,
                     int pageHeight) {
    path.convert(state, true, flatness, pageWidth, pageHeight);
    auto area = std::make_unique<Region>();
    const int mode = fillRule == kNonZero ? WINDING : ALTERNATE;
    for (const auto& piece : path.pieces()) {
        const RegionPtr polygon = CreatePolygonRgn(path.points() + piece.start, piece.count, mode);
        if (!polygon || !CombineRgn(*area, *area, polygon.get(), RGN_OR))
            return nullptr;
    }
    return area;
}

void checkLineAttributes(const GfxState& state) {
    const int cap = state.getLineCap();
    if (cap < 0 || cap > 2)
        error(errSyntaxError, -1, "Bad line cap style ({0:d})", cap);
    const int join = state.getLineJoin();
    if (join < 0 || join > 2)
        error(errSyntaxError, -1, "Bad line join style ({0:d})", join);
}

} // namespace quillon
