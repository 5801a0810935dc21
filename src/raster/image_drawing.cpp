// Reading image data into pixel blocks. Pure white is the transparent colour of every block, so a
// white image pixel is kept just off it, and masks leave their unpainted pixels pure white.
#include "raster/image_drawing.h"

#include "raster/clip_scope.h"
#include "raster/device_color.h"
#include "raster/device_coords.h"
#include "raster/image_row_colors.h"
#include "raster/pixel_block.h"
#include "surface/device_context.h"
#include "surface/dib_format.h"
#include "surface/drawing_surface.h"

#include <Error.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace quillon {

namespace {

constexpr ColorRef kWhiteMaskPaint = RGB(255, 255, 240);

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

// The lines of an image's data in order, until the data ends: the engine would go on with lines of
// FF bytes, which only the count of bytes read tells from lines of data.
class ImageLines {
  public:
    ImageLines(Stream* str, int width, int comps, int bits)
        : m_counted(str), m_image(&m_counted, width, comps, bits) {
        m_image.reset();
    }
    ~ImageLines() { m_image.close(); }
    ImageLines(const ImageLines&) = delete;
    ImageLines& operator=(const ImageLines&) = delete;

    // The next line; null when there is none.
    const unsigned char* next() {
        const long long before = m_counted.count();
        const unsigned char* line = m_image.getLine();
        if (m_counted.count() == before) {
            m_dataEnded = true;
            return nullptr;
        }
        return line;
    }
    // Whether the data ended before the lines asked for.
    bool dataEnded() const { return m_dataEnded; }

  private:
    CountingStream m_counted;
    ImageStream m_image;
    bool m_dataEnded = false;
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
// is recorded small and still draws exactly what the whole block would. Block rows outside
// [firstWritten, endWritten) were never written: they are white without being touched.
PixelBlock keepRowsShown(PixelBlock block, int firstWritten, int endWritten, Placement& place) {
    const int rows = block.height(), shown = place.height;
    auto whole = [&] {
        block.whitenRowsOutside(firstWritten, endWritten);
        return std::move(block);
    };
    if (!block.data() || shown < 1)
        return whole();
    // Picture row t (from the top) is block row rows - 1 - t.
    int top = rows - endWritten, bottom = rows - firstWritten;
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
        return whole();
    PixelBlock kept(block.width(), d1 - d0);
    if (d1 > d0 && kept.allocate())
        for (int j = 0; j < d1 - d0; ++j)
            std::copy_n(block.row(rows - 1 - NearestSample(d0 + j, shown, rows)), block.width(),
                        kept.row(d1 - d0 - 1 - j));
    place.y0 += d0;
    place.height = d1 - d0;
    return kept;
}

// A block whose data never came draws nothing: its pixels are all the transparent white.
void emitImage(const Region& clip, ColorRef colorKey, PixelBlock block, const Placement& place) {
    if (!block.data())
        return;
    ClipScope scope(&clip);
    const int width = block.width(), height = block.height();
    DrawImage(32, colorKey, width, height, block.release(), place.x0, place.y0, place.width, place.height,
              nullptr);
}

// The samples of an image that its box shows, for a block of the size the image is drawn: along
// each side where the box is the smaller, a kept column or row holds the sample that stretching the
// whole image onto the box would show there (the nearest one), and stretching the kept block onto
// the box at its own size shows each once, so it draws the same pixels.
struct KeptSamples {
    KeptSamples(int imageWidth, int imageHeight, const Placement& place, bool mirrored)
        : width(std::min(imageWidth, place.width)), height(std::min(imageHeight, place.height)),
          columns(static_cast<std::size_t>(width)), rows(static_cast<std::size_t>(height)),
          keptRowOf(static_cast<std::size_t>(imageHeight), -1),
          written(static_cast<std::size_t>(height), false) {
        for (int x = 0; x < width; ++x) {
            const int column = width < imageWidth ? NearestSample(x, place.width, imageWidth) : x;
            columns[std::size_t(x)] = mirrored ? imageWidth - 1 - column : column;
        }
        for (int t = 0; t < height; ++t) {
            rows[std::size_t(t)] = height < imageHeight ? NearestSample(t, place.height, imageHeight) : t;
            keptRowOf[std::size_t(rows[std::size_t(t)])] = t;
        }
    }

    // The block row of kept row t (from the top); the block is bottom-up.
    int blockRow(int t) const { return height - 1 - t; }

    // Kept rows no data reached stay transparent, as in the whole block.
    void whitenUnwritten(PixelBlock& block) const {
        if (block.data())
            for (int t = 0; t < height; ++t)
                if (!written[std::size_t(t)])
                    block.whitenRow(blockRow(t));
    }

    int width, height;
    std::vector<int> columns;   // the image column of each kept column
    std::vector<int> rows;      // the picture row (from the top) of each kept row
    std::vector<int> keptRowOf; // the kept row that shows each picture row, or -1
    std::vector<bool> written;  // the kept rows that got their samples
};

// Reads a row of mask bits into stored, each byte inverted unless invert, so that a set bit paints.
// Returns the bytes read: fewer than a row's once the data ends, and none when stop holds.
int readMaskRow(Stream* str, std::vector<unsigned char>& stored, bool invert, bool stop) {
    int got = 0;
    for (; !stop && got < int(stored.size()); ++got) {
        const int c8 = str->getChar();
        if (c8 == EOF)
            break;
        stored[std::size_t(got)] = static_cast<unsigned char>(invert ? c8 : ~c8);
    }
    return got;
}

// Reads a sampled image into a block of the size it is drawn (see KeptSamples). The image's rows
// are all read, as the stream must be; only the rows kept are converted. Image rows come top row
// first; they stand in the picture in that order unless rowsInOrder (see drawSampledImage).
void drawSampledAsDrawn(Stream* str, int width, int height, int comps, int bits, ImageRowColors& colors,
                        bool inlineImg, const ImageTarget& target, const Placement& place, bool rowsInOrder,
                        bool mirrored) {
    KeptSamples kept(width, height, place, mirrored);
    PixelBlock block(kept.width, kept.height);
    {
        ImageLines lines(str, width, comps, bits);
        for (int i = 0; i < height; ++i) {
            if (block.refused() && !inlineImg)
                break;
            const unsigned char* samples = lines.next();
            if (!samples)
                break;
            const int t = kept.keptRowOf[std::size_t(rowsInOrder ? height - 1 - i : i)];
            if (t < 0 || !block.allocate())
                continue;
            colors.convertColumns(samples, width, kept.columns, block.row(kept.blockRow(t)));
            kept.written[std::size_t(t)] = true;
        }
    }
    kept.whitenUnwritten(block);
    emitImage(target.clip, 0, std::move(block), place);
}

// Reads a stencil mask into a block of the size it is drawn (see KeptSamples). The picture is the
// mask upright, whose row and column t are the mask's own, or the mask turned a quarter, whose
// columns are the mask's rows and rows its columns (drawStencilMask turns, then reverses the rows
// when they come in order). The whole data is read; the block's memory is taken at the first kept
// row (kept column, turned) that paints.
void drawMaskAsDrawn(Stream* str, int width, int height, bool invert, bool inlineImg, ColorRef paint,
                     bool turned, bool rowsInOrder, const ImageTarget& target, const Placement& place) {
    const int pictureWidth = turned ? height : width, pictureHeight = turned ? width : height;
    KeptSamples kept(pictureWidth, pictureHeight, place, false);
    // Turned: the kept column that shows each mask row, and the mask column each kept row shows.
    std::vector<int> keptColumnOfRow, maskColumnOf;
    if (turned) {
        keptColumnOfRow.assign(std::size_t(height), -1);
        for (int x = 0; x < kept.width; ++x) {
            const int column = kept.columns[std::size_t(x)];
            keptColumnOfRow[std::size_t(rowsInOrder ? height - 1 - column : column)] = x;
        }
        for (const int row : kept.rows)
            maskColumnOf.push_back(rowsInOrder ? row : width - 1 - row);
    }
    const std::uint32_t paintWord = PixelFromColor(paint);
    std::vector<unsigned char> stored(std::size_t((std::int64_t(width) + 7) / 8), 0);
    PixelBlock block(kept.width, kept.height);
    str->reset();
    bool ended = false;
    for (int i = 0; i < height && !ended; ++i) {
        const int got = readMaskRow(str, stored, invert, block.refused() && !inlineImg);
        ended = got < int(stored.size());
        const int paintedWidth = int(std::min<std::int64_t>(width, std::int64_t(got) * 8));
        auto paints = [&](int column) {
            return column < paintedWidth && (stored[std::size_t(column >> 3)] & (0x80 >> (column & 7))) != 0;
        };
        if (turned) {
            const int x = keptColumnOfRow[std::size_t(i)];
            if (x < 0)
                continue;
            if (!block.data()) {
                if (std::none_of(maskColumnOf.begin(), maskColumnOf.end(), paints) || !block.allocate())
                    continue;
                for (int t = 0; t < kept.height; ++t) {
                    block.whitenRow(kept.blockRow(t));
                    kept.written[std::size_t(t)] = true;
                }
            }
            for (int t = 0; t < kept.height; ++t)
                if (paints(maskColumnOf[std::size_t(t)]))
                    block.row(kept.blockRow(t))[x] = paintWord;
            continue;
        }
        const int t = kept.keptRowOf[std::size_t(i)];
        if (t < 0)
            continue;
        auto keptPaints = [&](int x) { return paints(kept.columns[std::size_t(x)]); };
        if (!block.data()) {
            int x = 0;
            while (x < kept.width && !keptPaints(x))
                ++x;
            if (x == kept.width || !block.allocate())
                continue;
        }
        block.whitenRow(kept.blockRow(t));
        std::uint32_t* pixels = block.row(kept.blockRow(t));
        for (int x = 0; x < kept.width; ++x)
            if (keptPaints(x))
                pixels[x] = paintWord;
        kept.written[std::size_t(t)] = true;
    }
    str->close();
    kept.whitenUnwritten(block);
    emitImage(target.clip, paint, std::move(block), place);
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

    const bool rowsInOrder = rot ? a + c > 0 : b + d > 0;
    const int turnedWidth = rot ? height : width, turnedHeight = rot ? width : height;
    if (target.asDrawn && (place.width < turnedWidth || place.height < turnedHeight)) {
        drawMaskAsDrawn(str, width, height, invert, inlineImg, paint, rot, rowsInOrder, target, place);
        return;
    }
    // Stored bits: 1 paints. A row the data does not fill stays unpainted. The block's memory is
    // taken at the first row that paints; the rows before it are whitened then.
    auto rowOf = [&](int i) { return rowsInOrder ? i : height - 1 - i; };
    const std::uint32_t paintWord = PixelFromColor(paint);
    const int rowBytes = int((std::int64_t(width) + 7) / 8);
    std::vector<unsigned char> stored(std::size_t(rowBytes), 0);
    PixelBlock block(width, height);
    str->reset();
    bool ended = false;
    int rowsDone = 0;
    for (int i = 0; i < height && !ended; ++i) {
        // An inline mask is read to its end all the same, so that the content goes on after it.
        const int got = readMaskRow(str, stored, invert, block.refused() && !inlineImg);
        ended = got < rowBytes;
        rowsDone = i + 1;
        const int paintedWidth = int(std::min<std::int64_t>(width, std::int64_t(got) * 8));
        auto paints = [&](int x) { return (stored[std::size_t(x >> 3)] & (0x80 >> (x & 7))) != 0; };
        if (!block.data()) {
            int x = 0;
            while (x < paintedWidth && !paints(x))
                ++x;
            if (x == paintedWidth || !block.allocate())
                continue;
            for (int j = 0; j < i; ++j)
                block.whitenRow(rowOf(j));
        }
        block.whitenRow(rowOf(i));
        std::uint32_t* pixels = block.row(rowOf(i));
        for (int x = 0; x < paintedWidth; ++x)
            if (paints(x))
                pixels[x] = paintWord;
    }
    if (block.data())
        for (int j = rowsDone; j < height; ++j)
            block.whitenRow(rowOf(j));
    str->close();

    if (rot)
        block = block.turned();
    if (rowsInOrder)
        block.reverseRows();
    Placement drawn = place;
    if (ended) {
        const int rows = block.height();
        block = keepRowsShown(std::move(block), 0, rows, drawn);
    }
    emitImage(target.clip, paint, std::move(block), drawn);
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

    auto rowOf = [&](int i) { return rowsInOrder ? i : height - 1 - i; };
    ImageRowColors colors(colorMap, maskColors, std::size_t(width) * std::size_t(height));
    if (target.asDrawn && (place.width < width || place.height < height)) {
        drawSampledAsDrawn(str, width, height, comps, bits, colors, inlineImg, target, place, rowsInOrder,
                           mirrored);
        return;
    }
    PixelBlock block(width, height);
    bool ended = false;
    int rowsWritten = 0;
    {
        ImageLines lines(str, width, comps, bits);
        for (int i = 0; i < height; ++i) {
            if (block.refused() && !inlineImg)
                break;
            // Rows after the data's end are left out rather than drawn from the engine's filling,
            // so that an image with little data costs little.
            const unsigned char* line = lines.next();
            if (!line)
                break;
            // The memory comes with the first line of data, so every row up to here is written.
            if (!block.allocate())
                continue;
            colors.convert(line, width, block.row(rowOf(i)));
            rowsWritten = i + 1;
        }
        ended = lines.dataEnded();
    }

    // Block rows no line reached are left alone until they are known to be drawn: a large image
    // with little data touches little memory. Mirroring the rows kept equals keeping mirrored rows.
    const int firstWritten = rowsInOrder ? 0 : height - rowsWritten,
              endWritten = rowsInOrder ? rowsWritten : height;
    Placement drawn = place;
    if (ended)
        block = keepRowsShown(std::move(block), firstWritten, endWritten, drawn);
    else if (block.data())
        block.whitenRowsOutside(firstWritten, endWritten);
    if (mirrored)
        block.mirrorRows();
    emitImage(target.clip, 0, std::move(block), drawn);
}

} // namespace quillon
