// Reading image data into pixel blocks. Pure white is the transparent colour of every block, so a
// white image pixel is kept just off it, and masks leave their unpainted pixels pure white.
#include "raster/image_drawing.h"

#include "raster/clip_scope.h"
#include "raster/device_color.h"
#include "raster/device_coords.h"
#include "surface/device_context.h"
#include "surface/drawing_surface.h"
#include "surface/page_budget.h"

#include <Error.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quillon {

namespace {

constexpr ColorRef kWhiteImagePixel = RGB(255, 255, 250);
constexpr ColorRef kMaskedImagePixel = RGB(250, 255, 255);
constexpr ColorRef kWhiteMaskPaint = RGB(255, 255, 240);

// Bottom-up rows of blue, green, red, 0; starts pure white. Its memory is taken, from the page's
// budget, only when the first pixel is set: an image whose data never comes costs nothing.
class PixelBlock {
  public:
    PixelBlock(int width, int height) : m_width(width), m_height(height) {}
    ~PixelBlock() { GiveToPageBudget(m_bytes.size()); }
    PixelBlock(PixelBlock&& other) noexcept
        : m_width(other.m_width), m_height(other.m_height), m_bytes(std::move(other.m_bytes)),
          m_refused(other.m_refused) {
        other.m_bytes.clear();
    }
    PixelBlock& operator=(PixelBlock&& other) noexcept {
        GiveToPageBudget(m_bytes.size());
        m_width = other.m_width, m_height = other.m_height, m_refused = other.m_refused;
        m_bytes = std::move(other.m_bytes);
        other.m_bytes.clear();
        return *this;
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Null while no pixel was set.
    const std::uint8_t* data() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    // The page's budget could not take the block: nothing more is set.
    bool refused() const { return m_refused; }

    // False when the block's memory is not to be had.
    bool allocate() {
        if (!m_bytes.empty() || m_refused)
            return !m_refused;
        const std::size_t size = std::size_t(m_width) * std::size_t(m_height) * 4;
        if (!TakeFromPageBudget(size)) {
            m_refused = true;
            return false;
        }
        m_bytes.assign(size, 0xFF);
        for (std::size_t i = 3; i < m_bytes.size(); i += 4)
            m_bytes[i] = 0;
        return true;
    }

    void set(int x, int row, ColorRef color) {
        if (!allocate())
            return;
        std::uint8_t* p = pixel(x, row);
        p[0] = std::uint8_t(GetBValue(color));
        p[1] = std::uint8_t(GetGValue(color));
        p[2] = std::uint8_t(GetRValue(color));
    }

    // A quarter turn: column x of row y goes to column height - 1 - y of row x.
    PixelBlock turned() const {
        PixelBlock out(m_height, m_width);
        if (!data() || !out.allocate())
            return out;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                std::copy_n(pixel(x, y), 4, out.pixel(m_height - 1 - y, x));
        return out;
    }

    void reverseRows() {
        if (!data())
            return;
        for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixel(0, top), pixel(0, top) + std::size_t(m_width) * 4, pixel(0, bottom));
    }

    void mirrorRows() {
        if (!data())
            return;
        for (int y = 0; y < m_height; ++y)
            for (int left = 0, right = m_width - 1; left < right; ++left, --right)
                std::swap_ranges(pixel(left, y), pixel(left, y) + 4, pixel(right, y));
    }

    // Whether every pixel of the block row is the transparent white.
    bool rowIsWhite(int y) const {
        const std::uint8_t* p = pixel(0, y);
        for (int x = 0; x < m_width; ++x, p += 4)
            if (p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF)
                return false;
        return true;
    }

    // Block row y of source, copied into block row to.
    void copyRow(const PixelBlock& source, int y, int to) {
        std::copy_n(source.pixel(0, y), std::size_t(m_width) * 4, pixel(0, to));
    }

  private:
    std::uint8_t* pixel(int x, int y) {
        return &m_bytes[(std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 4];
    }
    const std::uint8_t* pixel(int x, int y) const {
        return &m_bytes[(std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 4];
    }

    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_bytes;
    bool m_refused = false;
};

// Passes an image's data through and counts the bytes that came: the engine fills a line the data
// does not reach with FF bytes, and only the count tells such a line from one of real data.
class CountingStream : public Stream {
  public:
    explicit CountingStream(Stream* str) : m_str(str) {}
    long long count() const { return m_count; }

    StreamKind getKind() const override { return m_str->getKind(); }
    void reset() override { m_str->reset(); }
    void close() override { m_str->close(); }
    int getChar() override {
        const int c = m_str->getChar();
        m_count += c != EOF;
        return c;
    }
    int lookChar() override { return m_str->lookChar(); }
    bool hasGetChars() override { return true; }
    int getChars(int nChars, unsigned char* buffer) override {
        const int n = m_str->doGetChars(nChars, buffer);
        m_count += std::max(n, 0);
        return n;
    }
    int getUnfilteredChar() override { return m_str->getUnfilteredChar(); }
    void unfilteredReset() override { m_str->unfilteredReset(); }
    Goffset getPos() override { return m_str->getPos(); }
    void setPos(Goffset pos, int dir) override { m_str->setPos(pos, dir); }
    bool isBinary(bool last) const override { return m_str->isBinary(last); }
    BaseStream* getBaseStream() override { return m_str->getBaseStream(); }
    Stream* getUndecodedStream() override { return m_str->getUndecodedStream(); }
    Dict* getDict() override { return m_str->getDict(); }
    Object* getDictObject() override { return m_str->getDictObject(); }
    Stream* getNextStream() const override { return m_str; }

  private:
    Stream* m_str;
    long long m_count = 0;
};

// The box of some corners and the part of it on the page.
struct Placement {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    bool visible = false;
};

Placement placeOnBox(const double* xs, const double* ys, int n, const ImageTarget& target) {
    const int x0 = truncCoordinate(*std::min_element(xs, xs + n)),
              x1 = truncCoordinate(*std::max_element(xs, xs + n));
    const int y0 = truncCoordinate(*std::min_element(ys, ys + n)),
              y1 = truncCoordinate(*std::max_element(ys, ys + n));
    const int visibleWidth = std::min(x1, target.pageWidth - 1) - std::max(x0, 0) + 1;
    const int visibleHeight = std::min(y1, target.pageHeight - 1) - std::max(y0, 0) + 1;
    return Placement{x0, y0, x1 - x0 + 1, y1 - y0 + 1, visibleWidth > 0 && visibleHeight > 0};
}

bool isFiniteMatrix(const double* m) {
    return std::all_of(m, m + 6, [](double v) { return std::isfinite(v); });
}

bool fitsLimit(int width, int height) {
    return width > 0 && height > 0 && std::int64_t(width) * height <= kMaxBitmapPixels;
}

// An inline image that is not drawn is still read to its end, so that the content stream goes on
// after it.
void skipInline(Stream* str, bool inlineImg, std::int64_t bytes) {
    if (!inlineImg)
        return;
    str->reset();
    for (std::int64_t i = 0; i < bytes && str->getChar() != EOF; ++i) {
    }
    str->close();
}

// When the data ends early the rows after it are transparent. Only the destination rows that show
// a row with pixels are kept, each with the row it shows, so that a large image with little data
// is recorded small and still draws exactly what the whole block would.
PixelBlock keepRowsShown(PixelBlock block, Placement& place) {
    const int rows = block.height(), shown = place.height;
    if (!block.data() || shown < 1)
        return block;
    // Picture row t (from the top) is block row rows - 1 - t.
    int top = 0, bottom = rows;
    while (top < bottom && block.rowIsWhite(rows - 1 - top))
        ++top;
    while (bottom > top && block.rowIsWhite(rows - bottom))
        --bottom;
    // The first destination row that shows picture row t or one below it; sampling never goes up.
    auto firstShowing = [&](int t) {
        int low = 0, high = shown;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (NearestSample(mid, shown, rows) >= t)
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    };
    const int d0 = firstShowing(top), d1 = firstShowing(bottom);
    if (d1 - d0 >= rows)
        return block;
    PixelBlock kept(block.width(), d1 - d0);
    if (d1 > d0 && kept.allocate())
        for (int j = 0; j < d1 - d0; ++j)
            kept.copyRow(block, rows - 1 - NearestSample(d0 + j, shown, rows), d1 - d0 - 1 - j);
    place.y0 += d0;
    place.height = d1 - d0;
    return kept;
}

// A block whose data never came draws nothing: its pixels are all the transparent white.
void emitImage(const Region& clip, ColorRef colorKey, const PixelBlock& block, const Placement& place) {
    if (!block.data())
        return;
    ClipScope scope(&clip);
    DrawImage(32, colorKey, block.width(), block.height(), block.data(), place.x0, place.y0, place.width,
              place.height, nullptr);
}

// Each component rounded to 16 bits, then its high byte.
ColorRef imagePixelColor(const GfxRGB& rgb) {
    auto byte = [](GfxColorComp c) {
        const double v = std::clamp(colToDbl(c), 0.0, 1.0);
        return int(v * 65535 + 0.5) >> 8;
    };
    const ColorRef color = RGB(byte(rgb.r), byte(rgb.g), byte(rgb.b));
    return color == kWhite ? kWhiteImagePixel : color;
}

} // namespace

void drawStencilMask(GfxState& state, const Object* ref, Stream* str, int width, int height, bool invert,
                     bool inlineImg, const ImageTarget& target, MaskFiles& files) {
    const std::int64_t maskBytes = std::int64_t(height) * ((std::int64_t(width) + 7) / 8);
    const double* m = state.getCTM();
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5];
    if (!isFiniteMatrix(m) || std::fabs(a * d - b * c) < 0.000001) {
        error(errSyntaxError, -1, "Singular CTM in drawImage");
        skipInline(str, inlineImg, maskBytes);
        return;
    }

    // The box the mask covers, from its scale and shear along the nearer axis.
    const bool rot = std::fabs(b) > std::fabs(a);
    double xScale, yScale, xShear, yShear;
    if (rot) {
        xScale = -b, yScale = -c + a * d / b, xShear = d / yScale, yShear = -a / b;
    } else {
        xScale = a, yScale = -d + b * c / a, xShear = -c / yScale, yShear = b / a;
    }
    auto roundD = [](double v) { return double(roundCoordinate(v)); };
    const double tx = roundD(c + e), ty = roundD(d + f);
    const double scaledWidth = std::fmin(std::ceil(std::fabs(xScale)), kCoordinateLimit);
    const double scaledHeight = std::fmin(std::ceil(std::fabs(yScale)), kCoordinateLimit);
    const double xSign = xScale < 0 ? -1 : 1, ySign = yScale < 0 ? -1 : 1;
    const double w1 = xSign * (scaledWidth - 1), h1 = ySign * (scaledHeight - 1);
    const double shift = roundD(xShear * h1);
    const double us[] = {0, w1, shift, w1 + shift};
    const double vs[] = {0, roundD(yShear * w1), h1 + roundD(yShear * shift),
                         h1 + roundD(yShear * (w1 + shift))};
    double xs[4], ys[4];
    for (int k = 0; k < 4; ++k) {
        xs[k] = rot ? tx + vs[k] : tx + us[k];
        ys[k] = rot ? ty - us[k] : ty + vs[k];
    }
    const Placement place = placeOnBox(xs, ys, 4, target);
    if (!(scaledWidth > 0) || !(scaledHeight > 0) || !place.visible || !fitsLimit(width, height)) {
        skipInline(str, inlineImg, maskBytes);
        return;
    }

    ColorRef paint = fillColorRef(&state);
    if (paint == kWhite)
        paint = kWhiteMaskPaint;

    if (str->getKind() == strDCT) {
        files.write(str, inlineImg, ref);
        return;
    }

    // Stored bits: 1 paints. A row the data does not fill stays unpainted.
    const bool rowsInOrder = rot ? a + c > 0 : b + d > 0;
    PixelBlock block(width, height);
    str->reset();
    bool ended = false;
    for (int i = 0; i < height && !ended; ++i) {
        const int row = rowsInOrder ? i : height - 1 - i;
        for (int x = 0; x < width; x += 8) {
            const int c8 = str->getChar();
            // An inline mask is read to its end all the same, so that the content goes on after it.
            if (c8 == EOF || (block.refused() && !inlineImg)) {
                ended = true;
                break;
            }
            const int bits = invert ? c8 : ~c8;
            for (int k = 0; k < 8 && x + k < width; ++k)
                if (bits & (0x80 >> k))
                    block.set(x + k, row, paint);
        }
    }
    str->close();

    if (rot)
        block = block.turned();
    if (rowsInOrder)
        block.reverseRows();
    Placement drawn = place;
    if (ended)
        block = keepRowsShown(std::move(block), drawn);
    emitImage(target.clip, paint, block, drawn);
}

void drawSampledImage(GfxState& state, Stream* str, int width, int height, GfxImageColorMap& colorMap,
                      const int* maskColors, bool inlineImg, const ImageTarget& target) {
    const int comps = colorMap.getNumPixelComps();
    const int bits = colorMap.getBits();
    const std::int64_t imageBytes = std::int64_t(height) * ((std::int64_t(width) * comps * bits + 7) / 8);
    const double* m = state.getCTM();
    double xs[4], ys[4];
    const double unit[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        double x, y;
        state.transform(unit[k][0], unit[k][1], &x, &y);
        xs[k] = roundCoordinate(x);
        ys[k] = roundCoordinate(y);
    }
    const Placement place = placeOnBox(xs, ys, 4, target);
    if (!isFiniteMatrix(m) || !place.visible || !fitsLimit(width, height) || comps < 1 || bits < 1 ||
        std::int64_t(width) * comps * bits > std::int64_t(1) << 30) {
        skipInline(str, inlineImg, imageBytes);
        return;
    }

    const double a = m[0], b = m[1], c = m[2], d = m[3];
    const bool rot = std::fabs(b) > std::fabs(a);
    const bool rowsInOrder = rot ? a + c > 0 : b + d > 0;
    const bool mirrored = rot ? b + d < 0 : a + c < 0;

    PixelBlock block(width, height);
    bool ended = false;
    CountingStream counted(str);
    ImageStream image(&counted, width, comps, bits);
    image.reset();
    for (int i = 0; i < height; ++i) {
        if (block.refused() && !inlineImg)
            break;
        const long long before = counted.count();
        const unsigned char* line = image.getLine();
        // Rows after the data's end are left out rather than drawn from the engine's filling, so
        // that an image with little data costs little.
        if (counted.count() == before) {
            ended = true;
            break;
        }
        if (!line)
            break;
        const int row = rowsInOrder ? i : height - 1 - i;
        for (int x = 0; x < width; ++x) {
            const unsigned char* pixel = line + std::size_t(x) * std::size_t(comps);
            bool masked = maskColors != nullptr;
            for (int k = 0; masked && k < comps; ++k)
                masked = pixel[k] >= maskColors[2 * k] && pixel[k] <= maskColors[2 * k + 1];
            if (masked) {
                block.set(x, row, kMaskedImagePixel);
                continue;
            }
            GfxRGB rgb;
            colorMap.getRGB(pixel, &rgb);
            block.set(x, row, imagePixelColor(rgb));
        }
    }
    image.close();

    if (mirrored)
        block.mirrorRows();
    Placement drawn = place;
    if (ended)
        block = keepRowsShown(std::move(block), drawn);
    emitImage(target.clip, 0, block, drawn);
}

} // namespace quillon
