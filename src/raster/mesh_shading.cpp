// Mesh shadings are painted pixel by pixel into one picture each, every pixel whose centre a
// triangle covers in the colour interpolated there (later triangles over earlier ones). As flat
// fills split the engine's way, a mesh of small triangles became millions of recorded fills, past
// the page's memory limit.
#include "raster/mesh_shading.h"

#include "raster/device_coords.h"
#include "raster/shading_picture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace quillon {

namespace {

// Patches are split in four until their pieces are this small on the device (in pixels) or have
// been split this often; each piece is then painted as two triangles.
constexpr double kPieceSize = 4;
constexpr int kMaxDepth = 6;

// Device points seen so far, as a box.
struct DeviceBox {
    double xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;

    void add(double x, double y) {
        xMin = std::min(xMin, x), xMax = std::max(xMax, x);
        yMin = std::min(yMin, y), yMax = std::max(yMax, y);
    }
};

// A corner of a triangle: device pixels, and the shading's parameter (value[0]) or its colour
// components (GfxColorComp units) there.
struct Vertex {
    double x, y;
    double value[gfxColorMaxComps];
};

// What a corner carries: the shading's parameter, or each component of its colour.
template <class Shading> int cornerValues(Shading& shading) {
    return shading.isParameterized() ? 1 : shading.getColorSpace()->getNComps();
}

// Triangles of a shading painted into its picture, each pixel in the colour interpolated at its
// centre.
template <class Shading> class MeshPicture {
  public:
    MeshPicture(Shading& shading, const Region& clip, const Rect& box)
        : m_shading(shading), m_values(cornerValues(shading)), m_picture(clip, box) {}

    bool ready() const { return m_picture.ready(); }

    // Every pixel of the box whose centre has no negative weight for any corner.
    void paint(const Vertex& a, const Vertex& b, const Vertex& c) {
        const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (!ready() || !std::isfinite(area) || std::fabs(area) < 1e-12)
            return;
        const auto [xLow, xHigh] = std::minmax({a.x, b.x, c.x});
        const auto [yLow, yHigh] = std::minmax({a.y, b.y, c.y});
        // The pixels whose centres (x + 0.5, y + 0.5) lie within the triangle's box.
        const Rect& box = m_picture.box();
        const int left = std::max(box.left, truncCoordinate(std::ceil(xLow - 0.5)));
        const int right = std::min(box.right, truncCoordinate(std::floor(xHigh - 0.5)) + 1);
        const int top = std::max(box.top, truncCoordinate(std::ceil(yLow - 0.5)));
        const int bottom = std::min(box.bottom, truncCoordinate(std::floor(yHigh - 0.5)) + 1);
        // The weight of a corner at a point: the area the point makes with the other two corners,
        // over the whole area.
        auto weight = [area](const Vertex& p, const Vertex& q, double x, double y) {
            return ((p.x - x) * (q.y - y) - (q.x - x) * (p.y - y)) / area;
        };
        for (int y = top; y < bottom; ++y) {
            std::uint32_t* row = m_picture.row(y - box.top);
            for (int x = left; x < right; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double wa = weight(b, c, px, py), wb = weight(c, a, px, py), wc = 1 - wa - wb;
                if (wa >= 0 && wb >= 0 && wc >= 0)
                    row[x - box.left] = word(a, wa, b, wb, c, wc);
            }
        }
    }

  private:
    std::uint32_t word(const Vertex& a, double wa, const Vertex& b, double wb, const Vertex& c, double wc) {
        GfxColor color;
        if (m_shading.isParameterized()) {
            m_shading.getParameterizedColor(wa * a.value[0] + wb * b.value[0] + wc * c.value[0], &color);
        } else {
            for (int k = 0; k < m_values; ++k)
                color.c[k] = GfxColorComp(std::lround(wa * a.value[k] + wb * b.value[k] + wc * c.value[k]));
        }
        return ShadingPicture::word(*m_shading.getColorSpace(), color);
    }

    Shading& m_shading;
    const int m_values;
    ShadingPicture m_picture;
};

class GouraudPaint {
  public:
    GouraudPaint(const GfxState& state, GfxGouraudTriangleShading& shading, const Region& clip, int pageWidth,
                 int pageHeight, const std::function<bool()>& stop)
        : m_state(state), m_shading(shading), m_stop(stop),
          m_picture(shading, clip, box(clip, pageWidth, pageHeight)) {}

    bool run() {
        for (int i = 0; i < m_shading.getNTriangles() && m_picture.ready(); ++i) {
            if (m_stop())
                return false;
            Vertex v[3];
            corners(i, v);
            m_picture.paint(v[0], v[1], v[2]);
        }
        return true;
    }

  private:
    void corners(int i, Vertex (&v)[3]) const {
        if (m_shading.isParameterized()) {
            m_shading.getTriangle(i, &v[0].x, &v[0].y, &v[0].value[0], &v[1].x, &v[1].y, &v[1].value[0],
                                  &v[2].x, &v[2].y, &v[2].value[0]);
        } else {
            GfxColor colors[3];
            m_shading.getTriangle(i, &v[0].x, &v[0].y, &colors[0], &v[1].x, &v[1].y, &colors[1], &v[2].x,
                                  &v[2].y, &colors[2]);
            for (int k = 0; k < 3; ++k)
                std::copy(std::begin(colors[k].c), std::end(colors[k].c), v[k].value);
        }
        for (Vertex& vertex : v)
            m_state.transform(vertex.x, vertex.y, &vertex.x, &vertex.y);
    }

    Rect box(const Region& clip, int pageWidth, int pageHeight) const {
        DeviceBox points;
        for (int i = 0; i < m_shading.getNTriangles(); ++i) {
            Vertex v[3];
            corners(i, v);
            for (const Vertex& vertex : v)
                points.add(vertex.x, vertex.y);
        }
        return ShadingPixelBox(m_state, clip, pageWidth, pageHeight, points.xMin, points.yMin, points.xMax,
                               points.yMax);
    }

    const GfxState& m_state;
    GfxGouraudTriangleShading& m_shading;
    const std::function<bool()>& m_stop;
    MeshPicture<GfxGouraudTriangleShading> m_picture;
};

class PatchPaint {
  public:
    PatchPaint(const GfxState& state, GfxPatchMeshShading& shading, const Region& clip, int pageWidth,
               int pageHeight, const std::function<bool()>& stop)
        : m_state(state), m_shading(shading), m_stop(stop), m_values(cornerValues(shading)),
          m_picture(shading, clip, box(clip, pageWidth, pageHeight)) {}

    bool run() {
        for (int i = 0; i < m_shading.getNPatches() && m_picture.ready() && !m_stopped; ++i)
            paint(*m_shading.getPatch(i), 0);
        return !m_stopped;
    }

  private:
    void paint(const GfxPatch& patch, int depth) {
        if (m_stopped)
            return;
        if (depth == kMaxDepth || small(patch)) {
            m_stopped = m_stop();
            if (!m_stopped) {
                const Vertex v00 = corner(patch, 0, 0), v03 = corner(patch, 0, 1), v33 = corner(patch, 1, 1),
                             v30 = corner(patch, 1, 0);
                m_picture.paint(v00, v03, v33);
                m_picture.paint(v00, v33, v30);
            }
            return;
        }
        GfxPatch p00, p01, p10, p11;
        split(patch, p00, p01, p10, p11);
        paint(p00, depth + 1);
        paint(p10, depth + 1);
        paint(p01, depth + 1);
        paint(p11, depth + 1);
    }

    // The corner of colour [i][j]: control point [3i][3j].
    Vertex corner(const GfxPatch& patch, int i, int j) const {
        Vertex v;
        m_state.transform(patch.x[3 * i][3 * j], patch.y[3 * i][3 * j], &v.x, &v.y);
        std::copy_n(patch.color[i][j].c, m_values, v.value);
        return v;
    }

    // A patch lies within the hull of its control points.
    void addControlPoints(const GfxPatch& patch, DeviceBox& points) const {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double x, y;
                m_state.transform(patch.x[i][j], patch.y[i][j], &x, &y);
                points.add(x, y);
            }
    }

    bool small(const GfxPatch& patch) const {
        DeviceBox points;
        addControlPoints(patch, points);
        return points.xMax - points.xMin <= kPieceSize && points.yMax - points.yMin <= kPieceSize;
    }

    Rect box(const Region& clip, int pageWidth, int pageHeight) const {
        DeviceBox points;
        for (int i = 0; i < m_shading.getNPatches(); ++i)
            addControlPoints(*m_shading.getPatch(i), points);
        return ShadingPixelBox(m_state, clip, pageWidth, pageHeight, points.xMin, points.yMin, points.xMax,
                               points.yMax);
    }

    // Splits each row of control points in two halves, then each column of the halves.
    void split(const GfxPatch& patch, GfxPatch& p00, GfxPatch& p01, GfxPatch& p10, GfxPatch& p11) const {
        splitPoints(patch.x, p00.x, p01.x, p10.x, p11.x);
        splitPoints(patch.y, p00.y, p01.y, p10.y, p11.y);
        for (int i = 0; i < m_values; ++i) {
            const auto& c = patch.color;
            p00.color[0][0].c[i] = c[0][0].c[i];
            p00.color[0][1].c[i] = (c[0][0].c[i] + c[0][1].c[i]) / 2.;
            p01.color[0][0].c[i] = p00.color[0][1].c[i];
            p01.color[0][1].c[i] = c[0][1].c[i];
            p01.color[1][1].c[i] = (c[0][1].c[i] + c[1][1].c[i]) / 2.;
            p11.color[0][1].c[i] = p01.color[1][1].c[i];
            p11.color[1][1].c[i] = c[1][1].c[i];
            p11.color[1][0].c[i] = (c[1][1].c[i] + c[1][0].c[i]) / 2.;
            p10.color[1][1].c[i] = p11.color[1][0].c[i];
            p10.color[1][0].c[i] = c[1][0].c[i];
            p10.color[0][0].c[i] = (c[1][0].c[i] + c[0][0].c[i]) / 2.;
            p00.color[1][0].c[i] = p10.color[0][0].c[i];
            p00.color[1][1].c[i] = (p00.color[1][0].c[i] + p01.color[1][1].c[i]) / 2.;
            p01.color[1][0].c[i] = p00.color[1][1].c[i];
            p11.color[0][0].c[i] = p00.color[1][1].c[i];
            p10.color[0][1].c[i] = p00.color[1][1].c[i];
        }
    }

    using Points = double[4][4];

    // The control points of a cubic's two halves (de Casteljau at its middle).
    static void splitCubic(const double (&in)[4], double (&first)[4], double (&second)[4]) {
        const double middle = 0.5 * (in[1] + in[2]);
        first[0] = in[0];
        first[1] = 0.5 * (in[0] + in[1]);
        second[2] = 0.5 * (in[2] + in[3]);
        second[3] = in[3];
        first[2] = 0.5 * (first[1] + middle);
        second[1] = 0.5 * (middle + second[2]);
        first[3] = second[0] = 0.5 * (first[2] + second[1]);
    }

    // Column j of rows split in two: its upper half into upper, its lower half into lower.
    static void splitColumn(const Points& rows, int j, Points& upper, Points& lower) {
        const double column[4] = {rows[0][j], rows[1][j], rows[2][j], rows[3][j]};
        double first[4], second[4];
        splitCubic(column, first, second);
        for (int i = 0; i < 4; ++i)
            upper[i][j] = first[i], lower[i][j] = second[i];
    }

    // One coordinate of a patch's control points split into its four quarters.
    static void splitPoints(const Points& points, Points& p00, Points& p01, Points& p10, Points& p11) {
        Points left, right;
        for (int i = 0; i < 4; ++i)
            splitCubic(points[i], left[i], right[i]);
        for (int j = 0; j < 4; ++j) {
            splitColumn(left, j, p00, p10);
            splitColumn(right, j, p01, p11);
        }
    }

    const GfxState& m_state;
    GfxPatchMeshShading& m_shading;
    const std::function<bool()>& m_stop;
    const int m_values;
    MeshPicture<GfxPatchMeshShading> m_picture;
    bool m_stopped = false;
};

} // namespace

bool paintGouraudShading(const GfxState& state, GfxGouraudTriangleShading& shading, const Region& clip,
                         int pageWidth, int pageHeight, const std::function<bool()>& stop) {
    return GouraudPaint(state, shading, clip, pageWidth, pageHeight, stop).run();
}

bool paintPatchMeshShading(const GfxState& state, GfxPatchMeshShading& shading, const Region& clip,
                           int pageWidth, int pageHeight, const std::function<bool()>& stop) {
    return PatchPaint(state, shading, clip, pageWidth, pageHeight, stop).run();
}

} // namespace quillon
