// The splitting follows the engine's (its Gfx), number for number, so that a page draws the same
// pieces whichever of the two fills a shading.
#include "raster/mesh_shading.h"

#include <goo/GooCheckedOps.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace quillon {

namespace {

// How far the engine splits: each split makes four pieces of one, at most this many times.
constexpr int kMaxDepth = 6;
// Colour differences (per component) below which a piece is flat.
const GfxColorComp kGouraudColorDelta = dblToCol(3. / 256.0);
const double kPatchColorDelta = dblToCol(3. / 256.0);
// For shadings whose colours are a function's parameter: a share of the parameter's range.
constexpr double kParameterizedColorDelta = 5e-3;

// A triangle in the state's path, reused from piece to piece as the engine reuses it.
class TrianglePath {
  public:
    explicit TrianglePath(GfxState& state) : m_state(state) {
        state.moveTo(0., 0.);
        state.lineTo(1., 0.);
        state.lineTo(0., 1.);
        state.closePath();
        m_path.reset(state.getReusablePath());
    }

    void fill(OutputDev& out, const GfxColor& color, double x0, double y0, double x1, double y1, double x2,
              double y2) {
        m_state.setFillColor(&color);
        out.updateFillColor(&m_state);
        m_path->reset();
        const double points[4][2] = {{x0, y0}, {x1, y1}, {x2, y2}, {x0, y0}};
        for (const auto& point : points) {
            m_path->setCoord(point[0], point[1]);
            m_path->next();
        }
        out.fill(&m_state);
    }

  private:
    GfxState& m_state;
    std::unique_ptr<GfxState::ReusablePathIterator> m_path;
};

struct Corner {
    double x, y;
};

class GouraudFill {
  public:
    GouraudFill(GfxState& state, GfxGouraudTriangleShading& shading, OutputDev& out,
                const std::function<bool()>& stop)
        : m_shading(shading), m_out(out), m_stop(stop), m_path(state),
          m_comps(shading.getColorSpace()->getNComps()) {}

    bool run() {
        if (m_shading.isParameterized()) {
            const double threshold = kParameterizedColorDelta *
                                     (m_shading.getParameterDomainMax() - m_shading.getParameterDomainMin());
            for (int i = 0; i < m_shading.getNTriangles() && !m_stopped; ++i) {
                Corner a, b, c;
                double ta, tb, tc;
                m_shading.getTriangle(i, &a.x, &a.y, &ta, &b.x, &b.y, &tb, &c.x, &c.y, &tc);
                parameterized(a, ta, b, tb, c, tc, threshold, 0);
            }
        } else {
            for (int i = 0; i < m_shading.getNTriangles() && !m_stopped; ++i) {
                Corner a, b, c;
                GfxColor ca, cb, cc;
                m_shading.getTriangle(i, &a.x, &a.y, &ca, &b.x, &b.y, &cb, &c.x, &c.y, &cc);
                colored(a, ca, b, cb, c, cc, 0);
            }
        }
        return !m_stopped;
    }

  private:
    bool stopping() {
        m_stopped = m_stopped || m_stop();
        return m_stopped;
    }

    void colored(Corner a, const GfxColor& ca, Corner b, const GfxColor& cb, Corner c, const GfxColor& cc,
                 int depth) {
        if (m_stopped)
            return;
        int i = 0;
        while (i < m_comps && std::abs(ca.c[i] - cb.c[i]) <= kGouraudColorDelta &&
               std::abs(cb.c[i] - cc.c[i]) <= kGouraudColorDelta)
            ++i;
        if (i == m_comps || depth == kMaxDepth) {
            if (!stopping())
                m_path.fill(m_out, ca, a.x, a.y, b.x, b.y, c.x, c.y);
            return;
        }
        const Corner ab{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}, bc{0.5 * (b.x + c.x), 0.5 * (b.y + c.y)},
            ca_{0.5 * (c.x + a.x), 0.5 * (c.y + a.y)};
        GfxColor cab, cbc, cca;
        for (int k = 0; k < m_comps; ++k) {
            cab.c[k] = safeAverage(ca.c[k], cb.c[k]);
            cbc.c[k] = safeAverage(cb.c[k], cc.c[k]);
            cca.c[k] = safeAverage(cc.c[k], ca.c[k]);
        }
        colored(a, ca, ab, cab, ca_, cca, depth + 1);
        colored(ab, cab, b, cb, bc, cbc, depth + 1);
        colored(ab, cab, bc, cbc, ca_, cca, depth + 1);
        colored(ca_, cca, bc, cbc, c, cc, depth + 1);
    }

    void parameterized(Corner a, double ta, Corner b, double tb, Corner c, double tc, double threshold,
                       int depth) {
        if (m_stopped)
            return;
        const double mean = (ta + tb + tc) / 3;
        const bool flat = std::fabs(ta - mean) < threshold && std::fabs(tb - mean) < threshold &&
                          std::fabs(tc - mean) < threshold;
        if (flat || depth == kMaxDepth) {
            if (stopping())
                return;
            GfxColor color;
            m_shading.getParameterizedColor(mean, &color);
            m_path.fill(m_out, color, a.x, a.y, b.x, b.y, c.x, c.y);
            return;
        }
        const Corner ab{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}, bc{0.5 * (b.x + c.x), 0.5 * (b.y + c.y)},
            ca{0.5 * (c.x + a.x), 0.5 * (c.y + a.y)};
        const double tab = (ta + tb) / 2., tbc = (tb + tc) / 2., tca = (tc + ta) / 2.;
        ++depth;
        parameterized(a, ta, ab, tab, ca, tca, threshold, depth);
        parameterized(ab, tab, b, tb, bc, tbc, threshold, depth);
        parameterized(ab, tab, bc, tbc, ca, tca, threshold, depth);
        parameterized(ca, tca, bc, tbc, c, tc, threshold, depth);
    }

    GfxGouraudTriangleShading& m_shading;
    OutputDev& m_out;
    const std::function<bool()>& m_stop;
    TrianglePath m_path;
    const int m_comps;
    bool m_stopped = false;
};

class PatchFill {
  public:
    PatchFill(GfxState& state, GfxPatchMeshShading& shading, OutputDev& out,
              const std::function<bool()>& stop)
        : m_state(state), m_shading(shading), m_out(out), m_stop(stop),
          m_colorComps(shading.getColorSpace()->getNComps()),
          m_patchColorComps(shading.isParameterized() ? 1 : m_colorComps),
          m_threshold(shading.isParameterized()
                          ? kParameterizedColorDelta *
                                (shading.getParameterDomainMax() - shading.getParameterDomainMin())
                          : kPatchColorDelta) {}

    bool run() {
        // Many patches are split less deep from the start, as the engine does.
        const int patches = m_shading.getNPatches();
        const int start = patches > 128 ? 3 : patches > 64 ? 2 : patches > 16 ? 1 : 0;
        for (int i = 0; i < patches && !m_stopped; ++i)
            fill(*m_shading.getPatch(i), start);
        return !m_stopped;
    }

  private:
    void fill(const GfxPatch& patch, int depth) {
        if (m_stopped)
            return;
        if (flat(patch) || depth == kMaxDepth) {
            m_stopped = m_stop();
            if (!m_stopped)
                fillFlat(patch);
            return;
        }
        GfxPatch p00, p01, p10, p11;
        split(patch, p00, p01, p10, p11);
        fill(p00, depth + 1);
        fill(p10, depth + 1);
        fill(p01, depth + 1);
        fill(p11, depth + 1);
    }

    bool flat(const GfxPatch& patch) const {
        for (int i = 0; i < m_patchColorComps; ++i) {
            const auto& c = patch.color;
            if (std::fabs(c[0][0].c[i] - c[0][1].c[i]) > m_threshold ||
                std::fabs(c[0][1].c[i] - c[1][1].c[i]) > m_threshold ||
                std::fabs(c[1][1].c[i] - c[1][0].c[i]) > m_threshold ||
                std::fabs(c[1][0].c[i] - c[0][0].c[i]) > m_threshold)
                return false;
        }
        return true;
    }

    void fillFlat(const GfxPatch& patch) {
        GfxColor color;
        if (m_shading.isParameterized()) {
            m_shading.getParameterizedColor(patch.color[0][0].c[0], &color);
        } else {
            for (int i = 0; i < m_colorComps; ++i)
                color.c[i] = GfxColorComp(patch.color[0][0].c[i]);
        }
        m_state.setFillColor(&color);
        m_out.updateFillColor(&m_state);
        const auto& x = patch.x;
        const auto& y = patch.y;
        m_state.moveTo(x[0][0], y[0][0]);
        m_state.curveTo(x[0][1], y[0][1], x[0][2], y[0][2], x[0][3], y[0][3]);
        m_state.curveTo(x[1][3], y[1][3], x[2][3], y[2][3], x[3][3], y[3][3]);
        m_state.curveTo(x[3][2], y[3][2], x[3][1], y[3][1], x[3][0], y[3][0]);
        m_state.curveTo(x[2][0], y[2][0], x[1][0], y[1][0], x[0][0], y[0][0]);
        m_state.closePath();
        m_out.fill(&m_state);
        m_state.clearPath();
    }

    // Splits each row of control points in two halves (de Casteljau), then each column.
    void split(const GfxPatch& patch, GfxPatch& p00, GfxPatch& p01, GfxPatch& p10, GfxPatch& p11) const {
        double xx[4][8], yy[4][8];
        for (int i = 0; i < 4; ++i)
            halves(patch.x[i], xx[i]), halves(patch.y[i], yy[i]);
        for (int i = 0; i < 4; ++i) {
            columnHalves(xx, i, p00.x, p10.x, i);
            columnHalves(yy, i, p00.y, p10.y, i);
            columnHalves(xx, i + 4, p01.x, p11.x, i);
            columnHalves(yy, i + 4, p01.y, p11.y, i);
        }
        for (int i = 0; i < m_patchColorComps; ++i) {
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

    // The four control points of a cubic in, as the seven of its two halves in out[0..7] (the
    // middle one twice, at 3 and 4).
    static void halves(const double (&in)[4], double (&out)[8]) {
        out[0] = in[0];
        out[1] = 0.5 * (in[0] + in[1]);
        const double middle = 0.5 * (in[1] + in[2]);
        out[6] = 0.5 * (in[2] + in[3]);
        out[2] = 0.5 * (out[1] + middle);
        out[5] = 0.5 * (middle + out[6]);
        out[3] = out[4] = 0.5 * (out[2] + out[5]);
        out[7] = in[3];
    }

    // Column `column` of the halved rows, split the same way: its upper half into first[..][at],
    // its lower half into second[..][at].
    static void columnHalves(const double (&rows)[4][8], int column, double (&first)[4][4],
                             double (&second)[4][4], int at) {
        first[0][at] = rows[0][column];
        first[1][at] = 0.5 * (rows[0][column] + rows[1][column]);
        const double middle = 0.5 * (rows[1][column] + rows[2][column]);
        second[2][at] = 0.5 * (rows[2][column] + rows[3][column]);
        first[2][at] = 0.5 * (first[1][at] + middle);
        second[1][at] = 0.5 * (middle + second[2][at]);
        first[3][at] = 0.5 * (first[2][at] + second[1][at]);
        second[0][at] = first[3][at];
        second[3][at] = rows[3][column];
    }

    GfxState& m_state;
    GfxPatchMeshShading& m_shading;
    OutputDev& m_out;
    const std::function<bool()>& m_stop;
    const int m_colorComps;
    const int m_patchColorComps;
    const double m_threshold;
    bool m_stopped = false;
};

} // namespace

bool fillGouraudShading(GfxState& state, GfxGouraudTriangleShading& shading, OutputDev& out,
                        const std::function<bool()>& stop) {
    return GouraudFill(state, shading, out, stop).run();
}

bool fillPatchMeshShading(GfxState& state, GfxPatchMeshShading& shading, OutputDev& out,
                          const std::function<bool()>& stop) {
    return PatchFill(state, shading, out, stop).run();
}

} // namespace quillon
