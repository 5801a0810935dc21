#include "raster/gradient_shading.h"

#include "raster/shading_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace quillon {

namespace {

// The shading's colours are taken at this many steps of its parameter (between its two ends), each
// worked out when a pixel first needs it.
constexpr int kColorSteps = 2048;

class StepColors {
  public:
    explicit StepColors(GfxUnivariateShading& shading)
        : m_shading(shading), m_words(kColorSteps + 1, kUnset) {}

    // s from 0 (the start) to 1 (the end).
    std::uint32_t at(double s) {
        const auto step = std::size_t(s * kColorSteps + 0.5);
        std::uint32_t& word = m_words[step];
        if (word == kUnset) {
            const double t0 = m_shading.getDomain0(), t1 = m_shading.getDomain1();
            GfxColor color{};
            m_shading.getColor(t0 + (t1 - t0) * double(step) / kColorSteps, &color);
            word = ShadingPicture::word(*m_shading.getColorSpace(), color);
        }
        return word;
    }

  private:
    static constexpr std::uint32_t kUnset = 0xFFFFFFFF; // no pixel word has its top byte set

    GfxUnivariateShading& m_shading;
    std::vector<std::uint32_t> m_words;
};

constexpr double kNothing = std::numeric_limits<double>::quiet_NaN();

// The shading's parameter s (0 to 1) wherever it paints, clamped where it extends past its ends.
double extended(double s, const GfxUnivariateShading& shading) {
    if (s < 0)
        return shading.getExtend0() ? 0 : kNothing;
    if (s > 1)
        return shading.getExtend1() ? 1 : kNothing;
    return s;
}

// The shading's space from the device's: a step right on the device is (dxx, dxy) there, a step
// down (dyx, dyy). Not valid for a matrix that flattens the page.
struct DeviceSteps {
    explicit DeviceSteps(const GfxState& state) : m(state.getCTM()), det(m[0] * m[3] - m[1] * m[2]) {
        if (valid())
            dxx = m[3] / det, dxy = -m[1] / det, dyx = -m[2] / det, dyy = m[0] / det;
    }

    bool valid() const { return std::isfinite(det) && std::fabs(det) >= 1e-9; }
    // The centre of device pixel (x, y) in the shading's space.
    void centre(int x, int y, double& u, double& v) const {
        const double dx = x + 0.5 - m[4], dy = y + 0.5 - m[5];
        u = dxx * dx + dyx * dy, v = dxy * dx + dyy * dy;
    }

    const double* m;
    const double det;
    double dxx = 0, dxy = 0, dyx = 0, dyy = 0;
};

// Which way a picture may be the same all along.
enum class Uniform { Nowhere, AlongRows, AlongColumns };

// Paints every pixel of the clip's box whose centre, in the shading's space, has a parameter.
template <class ParameterAt>
bool paintGradient(const GfxState& state, const DeviceSteps& steps, GfxUnivariateShading& shading,
                   const Region& clip, int pageWidth, int pageHeight, const std::function<bool()>& stop,
                   Uniform uniform, ParameterAt parameterAt) {
    if (!steps.valid())
        return false;
    const Rect box = ShadingPixelBox(state, clip, pageWidth, pageHeight);
    const int width = box.right - box.left, height = box.bottom - box.top;
    ShadingPicture picture(clip, box, uniform == Uniform::AlongRows ? 1 : width,
                           uniform == Uniform::AlongColumns ? 1 : height);
    if (!picture.ready())
        return true;
    StepColors colors(shading);
    for (int r = 0; r < picture.rows() && !stop(); ++r) {
        std::uint32_t* row = picture.row(r);
        double u, v;
        steps.centre(box.left, box.top + r, u, v);
        for (int c = 0; c < picture.columns(); ++c, u += steps.dxx, v += steps.dxy) {
            const double s = parameterAt(u, v);
            if (!std::isnan(s))
                row[c] = colors.at(s);
        }
    }
    return true;
}

} // namespace

// s is where the point's projection falls on the axis from (x0, y0) to (x1, y1).
bool paintAxialShading(const GfxState& state, GfxAxialShading& shading, const Region& clip, int pageWidth,
                       int pageHeight, const std::function<bool()>& stop) {
    double x0, y0, x1, y1;
    shading.getCoords(&x0, &y0, &x1, &y1);
    const double dx = x1 - x0, dy = y1 - y0, length = dx * dx + dy * dy;
    if (!std::isfinite(length) || length < 1e-12)
        return false;
    const double ax = dx / length, ay = dy / length;
    // An axis along the page's rows or columns (to a hundredth of the parameter over 100,000
    // pixels) gives a picture of one column or one row.
    const DeviceSteps steps(state);
    const double alongRows = steps.dxx * ax + steps.dxy * ay, alongColumns = steps.dyx * ax + steps.dyy * ay;
    const Uniform uniform = std::fabs(alongRows) < 1e-7      ? Uniform::AlongRows
                            : std::fabs(alongColumns) < 1e-7 ? Uniform::AlongColumns
                                                             : Uniform::Nowhere;
    return paintGradient(
        state, steps, shading, clip, pageWidth, pageHeight, stop, uniform,
        [&](double x, double y) { return extended((x - x0) * ax + (y - y0) * ay, shading); });
}

// The circles of centre (x0, y0) + s (x1 - x0, y1 - y0) and radius r0 + s (r1 - r0) are painted in
// the order of s, so a point shows the largest s whose circle passes through it with a radius of
// at least 0, within the ends or where the shading extends past them. Such an s solves
// a s^2 - 2 b s + c = 0.
bool paintRadialShading(const GfxState& state, GfxRadialShading& shading, const Region& clip, int pageWidth,
                        int pageHeight, const std::function<bool()>& stop) {
    double x0, y0, r0, x1, y1, r1;
    shading.getCoords(&x0, &y0, &r0, &x1, &y1, &r1);
    const double cx = x1 - x0, cy = y1 - y0, dr = r1 - r0;
    const double a = cx * cx + cy * cy - dr * dr;
    if (!std::isfinite(a) || (r0 <= 0 && r1 <= 0))
        return false;
    auto valid = [&](double s) { return r0 + s * dr >= 0 && !std::isnan(extended(s, shading)); };
    auto largestCircle = [&](double x, double y) {
        const double px = x - x0, py = y - y0;
        const double b = px * cx + py * cy + r0 * dr;
        const double c = px * px + py * py - r0 * r0;
        if (std::fabs(a) < 1e-9) {
            if (b == 0)
                return kNothing;
            const double s = c / (2 * b);
            return valid(s) ? extended(s, shading) : kNothing;
        }
        const double discriminant = b * b - a * c;
        if (discriminant < 0)
            return kNothing;
        const double root = std::sqrt(discriminant);
        const double high = std::max((b + root) / a, (b - root) / a),
                     low = std::min((b + root) / a, (b - root) / a);
        if (valid(high))
            return extended(high, shading);
        return valid(low) ? extended(low, shading) : kNothing;
    };
    return paintGradient(state, DeviceSteps(state), shading, clip, pageWidth, pageHeight, stop,
                         Uniform::Nowhere, largestCircle);
}

} // namespace quillon
