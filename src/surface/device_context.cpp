// The memory device context: Cairo draws lines, areas and glyphs without antialiasing; block
// transfers and stretching work on the pixel words directly, so that raster operations are exact.
// Solid areas, lines along rows and columns and short lines are set directly too, to the very words
// cairo would paint.
#include "surface/device_context.h"

#include "platform/code_page.h"
#include "surface/dib_bitmap.h"
#include "surface/dib_format.h"
#include "surface/line_stamps.h"
#include "surface/pen_stroke.h"
#include "surface/utf16.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

int GetDeviceCaps(int index) {
    switch (index) {
    case BITSPIXEL:
        return kScreenBitsPerPixel;
    case PLANES:
        return kScreenPlanes;
    case HORZRES:
        return kScreenHorzRes;
    case VERTRES:
        return kScreenVertRes;
    case HORZSIZE:
        return kScreenHorzSize;
    case VERTSIZE:
        return kScreenVertSize;
    default:
        return 0;
    }
}

DeviceContext::DeviceContext(DibBitmap& bitmap)
    : m_bitmap(bitmap), m_cairo(bitmap.GetSurface() ? cairo_create(bitmap.GetSurface()) : nullptr) {
    if (m_cairo)
        cairo_set_antialias(m_cairo, CAIRO_ANTIALIAS_NONE);
}

DeviceContext::~DeviceContext() {
    if (m_cairo) {
        cairo_destroy(m_cairo);
        cairo_surface_flush(m_bitmap.GetSurface());
    }
}

bool DeviceContext::SelectClipRgn(const Region* region) {
    m_clipApplied = false;
    if (!region) {
        m_clip.reset();
        return true;
    }
    RegionPtr copy(new (std::nothrow) Region);
    if (!copy || !CombineRgn(*copy, *region, nullptr, RGN_COPY))
        return false;
    m_clip = std::move(copy);
    return true;
}

bool DeviceContext::RectVisible(const Rect& rect) const {
    Region visible(m_bitmap.GetRect());
    const Region wanted(rect);
    if (!CombineRgn(visible, visible, &wanted, RGN_AND))
        return false;
    if (m_clip && !CombineRgn(visible, visible, m_clip.get(), RGN_AND))
        return false;
    return !visible.empty();
}

ColorRef DeviceContext::SetTextColor(ColorRef color) {
    return std::exchange(m_textColor, color);
}
ColorRef DeviceContext::SetBkColor(ColorRef color) {
    return std::exchange(m_bkColor, color);
}
int DeviceContext::SetBkMode(int mode) {
    return std::exchange(m_bkMode, mode);
}
int DeviceContext::SetTextAlign(int align) {
    return std::exchange(m_textAlign, align);
}
int DeviceContext::SetMapMode(int mode) {
    return std::exchange(m_mapMode, mode);
}
int DeviceContext::SetStretchBltMode(int mode) {
    return std::exchange(m_stretchMode, mode);
}
Pen DeviceContext::SelectPen(const Pen& pen) {
    return std::exchange(m_pen, pen);
}
Brush DeviceContext::SelectBrush(const Brush& brush) {
    return std::exchange(m_brush, brush);
}
const Font* DeviceContext::SelectFont(const Font* font) {
    return std::exchange(m_font, font);
}

namespace {

// An 8 × 8 tile with one line of the hatch colour; the rest stays transparent.
cairo_pattern_t* hatchPattern(ColorRef color) {
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(tile);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetSourceColor(cr, color);
    cairo_rectangle(cr, 0, 7, 8, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    return pattern;
}

// The rows of an image surface, read through one pointer and stride.
class PixelRows {
  public:
    explicit PixelRows(cairo_surface_t* surface)
        : m_data(cairo_image_surface_get_data(surface)), m_stride(cairo_image_surface_get_stride(surface)),
          m_width(cairo_image_surface_get_width(surface)), m_height(cairo_image_surface_get_height(surface)) {
    }
    std::uint32_t* operator[](int y) const {
        return reinterpret_cast<std::uint32_t*>(m_data + std::ptrdiff_t(y) * m_stride);
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

  private:
    unsigned char* m_data;
    int m_stride;
    int m_width;
    int m_height;
};

// The destination pixels of a transfer or a fill that the bitmap and the clip region let through.
std::vector<Rect> targetRects(const Rect& bitmapRect, const Region* clip, const Rect& dest) {
    // Cut first: dest may reach across more than int can measure.
    const Rect onBitmap = Intersection(dest, bitmapRect);
    if (onBitmap.empty())
        return {};
    // Most clips are one rectangle (the page, a figure's frame): cut by it directly. A page of plots
    // sets hundreds of thousands of lines through here.
    if (!clip || clip->isRectangle()) {
        const Rect cut = clip ? Intersection(onBitmap, clip->box()) : onBitmap;
        return cut.empty() ? std::vector<Rect>{} : std::vector<Rect>{cut};
    }
    Region area(onBitmap);
    CombineRgn(area, area, clip, RGN_AND);
    return area.rects();
}

// The pixels of a solid line with flat ends along a row or a column: the rows (or columns) of its
// width around it, from its start up to but without its end, as the rasterizer covers them; none
// when the line is a point or its pen is not of that kind.
std::optional<Rect> straightLinePixels(Point from, Point to, const Pen& pen) {
    if ((pen.style & PS_STYLE_MASK) != PS_SOLID || !(pen.style & PS_GEOMETRIC) ||
        (pen.style & PS_ENDCAP_MASK) != PS_ENDCAP_FLAT || (from.x != to.x && from.y != to.y))
        return std::nullopt;
    const std::int64_t width = std::max(1, pen.width);
    const auto side = [width](int centre) { return std::int64_t(centre) - width / 2; };
    const auto clamped = [](std::int64_t value) {
        return int(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    };
    if (from.y == to.y)
        return Rect{std::min(from.x, to.x), clamped(side(from.y)), std::max(from.x, to.x),
                    clamped(side(from.y) + width)};
    return Rect{clamped(side(from.x)), std::min(from.y, to.y), clamped(side(from.x) + width),
                std::max(from.y, to.y)};
}

// What cairo keeps in the unused byte of a pixel it paints in an opaque colour.
constexpr std::uint32_t kOpaque = 0xFF000000;

// Sets the pixels of rects, as far as they lie on surface, to color as cairo fills them.
void fillPixels(cairo_surface_t* surface, const std::vector<Rect>& rects, ColorRef color) {
    if (rects.empty())
        return;
    const std::uint32_t pixel = kOpaque | PixelFromColor(color);
    cairo_surface_flush(surface);
    const PixelRows rows(surface);
    for (const Rect& r : rects) {
        const Rect on = Intersection(r, {0, 0, rows.width(), rows.height()});
        for (int y = on.top; y < on.bottom && on.left < on.right; ++y)
            std::fill(rows[y] + on.left, rows[y] + on.right, pixel);
    }
    cairo_surface_mark_dirty(surface);
}

// Paints a line's stamp (line_stamps.h) with the line's start at origin, where the surface and the
// clip, when there is one, let it.
void stampPixels(cairo_surface_t* surface, const std::vector<StampSpan>& spans, Point origin,
                 const Region* clip, ColorRef color) {
    const std::uint32_t pixel = kOpaque | PixelFromColor(color);
    cairo_surface_flush(surface);
    const PixelRows rows(surface);
    for (const StampSpan& span : spans) {
        const int y = origin.y + span.dy;
        if (y < 0 || y >= rows.height())
            continue;
        for (int x = std::max(origin.x + span.left, 0); x < std::min(origin.x + span.right, rows.width());
             ++x)
            if (!clip || clip->contains(x, y))
                rows[y][x] = pixel;
    }
    cairo_surface_mark_dirty(surface);
}

// Characters that a vertical face draws upright: East Asian scripts, their punctuation and the
// full-width forms. Everything else lies along the baseline, turned with it.
bool drawnUpright(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

} // namespace

// The clip region is made cairo's clip once after each change, outside the saved states of the
// drawing calls, which then keep it: building it anew for every line of a table cost more than
// drawing the line. Consumes the current path.
void DeviceContext::ApplyClip() {
    if (m_clipApplied)
        return;
    cairo_reset_clip(m_cairo);
    if (m_clip) {
        cairo_new_path(m_cairo);
        for (const Rect& r : m_clip->rects())
            cairo_rectangle(m_cairo, r.left, r.top, r.width(), r.height());
        cairo_clip(m_cairo);
    }
    m_clipApplied = true;
}

void DeviceContext::SetSource(cairo_t* cr, const Brush& brush) const {
    if (brush.style != BS_HATCHED) {
        SetSourceColor(cr, brush.color);
        return;
    }
    cairo_pattern_t* pattern = hatchPattern(brush.color);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void DeviceContext::MoveToEx(int x, int y) {
    m_position = {x, y};
}

// Pixel centres lie half a pixel right of and below the coordinates, so a line along y = 5 fills
// row 5. The rasterizer works in fixed point with a limited range: the segment is first cut to the
// part near the bitmap, the dash pattern shifted by what was cut off, so far-away coordinates draw
// what they would draw instead of wrapping around.
void DeviceContext::LineTo(int x, int y) {
    const Point from = m_position;
    m_position = {x, y};
    if (!m_cairo)
        return;
    // A page of plots has hundreds of thousands of outline lines along rows and columns: filled
    // directly, each costs a fraction of a stroke.
    if (const std::optional<Rect> pixels = straightLinePixels(from, m_position, m_pen)) {
        fillPixels(m_bitmap.GetSurface(), targetRects(m_bitmap.GetRect(), m_clip.get(), *pixels),
                   m_pen.color);
        return;
    }
    const double margin = PenReach();
    const double x0 = from.x + 0.5, y0 = from.y + 0.5, dx = double(x) - from.x, dy = double(y) - from.y;
    double t0 = 0, t1 = 1;
    const auto cut = [&](double p, double q) { // Liang-Barsky: keep where p * t <= q
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    const double right = m_bitmap.GetWidth() + margin, bottom = m_bitmap.GetHeight() + margin;
    if (!cut(-dx, x0 + margin) || !cut(dx, right - x0) || !cut(-dy, y0 + margin) || !cut(dy, bottom - y0))
        return;
    const double xa = x0 + t0 * dx, ya = y0 + t0 * dy, xb = x0 + t1 * dx, yb = y0 + t1 * dy;
    const ClipOfLine clip = ClipOf(xa, ya, xb, yb);
    if (clip == ClipOfLine::HidesIt)
        return;
    if (t0 == 0 && t1 == 1) // the line runs from pixel centre to pixel centre
        if (const std::vector<StampSpan>* stamp = LineStamp(int(dx), int(dy), m_pen)) {
            stampPixels(m_bitmap.GetSurface(), *stamp, from,
                        clip == ClipOfLine::Needed ? m_clip.get() : nullptr, m_pen.color);
            return;
        }
    if (clip == ClipOfLine::Needed)
        ApplyClip();
    cairo_save(m_cairo);
    if (clip == ClipOfLine::NotNeeded)
        cairo_reset_clip(m_cairo); // the clip in force comes back with the saved state
    cairo_new_path(m_cairo);
    cairo_move_to(m_cairo, xa, ya);
    cairo_line_to(m_cairo, xb, yb);
    StrokePath(m_cairo, m_pen, t0 * std::hypot(dx, dy));
    cairo_restore(m_cairo);
}

// How far past a segment's ends and sides the current pen may paint, with room to spare: its ends
// and joins reach half its width, a square end half a diagonal.
double DeviceContext::PenReach() const {
    return 2.0 * std::max(1, m_pen.width) + 2;
}

// Cairo limits a stroke by every rectangle of its clip: inside a clip region of a curved path, a
// rectangle a row, each line of a drawing cost a sweep over dozens of them, and a line outside the
// clip cost as much as any other. What the clip region does to the segment from (xa, ya) to
// (xb, yb), by the segment's box widened by the pen's reach: the pixels are the same either way.
DeviceContext::ClipOfLine DeviceContext::ClipOf(double xa, double ya, double xb, double yb) const {
    if (!m_clip)
        return ClipOfLine::Needed;
    const double reach = PenReach();
    const pixman_box32_t box{
        int(std::floor(std::min(xa, xb) - reach)), int(std::floor(std::min(ya, yb) - reach)),
        int(std::ceil(std::max(xa, xb) + reach)), int(std::ceil(std::max(ya, yb) + reach))};
    switch (pixman_region32_contains_rectangle(const_cast<pixman_region32_t*>(m_clip->get()), &box)) {
    case PIXMAN_REGION_OUT:
        return ClipOfLine::HidesIt;
    case PIXMAN_REGION_IN:
        return ClipOfLine::NotNeeded;
    default:
        return ClipOfLine::Needed;
    }
}

void DeviceContext::FillRgn(const Region& region, const Brush& brush) {
    if (!m_cairo || region.empty())
        return;
    // The region is clipped here rather than by cairo, which limits every rectangle of a fill by
    // every rectangle of its clip: a polygon's region inside a curved clip path, both of a
    // rectangle or two a scanline, took milliseconds to fill. Both give the same pixels.
    Region clipped;
    if (m_clip && !CombineRgn(clipped, region, m_clip.get(), RGN_AND))
        return; // out of memory
    const Region& filled = m_clip ? clipped : region;
    if (brush.style == BS_SOLID) {
        fillPixels(m_bitmap.GetSurface(), filled.rects(), brush.color);
        return;
    }
    cairo_save(m_cairo);
    cairo_reset_clip(m_cairo); // the clip in force comes back with the saved state
    cairo_new_path(m_cairo);
    const Rect page = m_bitmap.GetRect();
    for (const Rect& r : filled.rects()) {
        // Parts far outside the bitmap are cut off before they reach the rasterizer.
        const Rect c = Intersection(r, {page.left - 1, page.top - 1, page.right + 1, page.bottom + 1});
        if (!c.empty())
            cairo_rectangle(m_cairo, c.left, c.top, c.width(), c.height());
    }
    SetSource(m_cairo, brush);
    cairo_fill(m_cairo);
    cairo_restore(m_cairo);
}

void DeviceContext::FillSolidRect(const Rect& rect, ColorRef color) {
    FillRgn(Region(rect), CreateSolidBrush(color));
}

void DeviceContext::AddGlyphs(cairo_t* cr, int x, int y, const std::uint16_t* text, int length, bool asPath) {
    const double angle = m_font->logFont().escapement * std::numbers::pi / 1800.0;
    // Unit vectors along the baseline and towards the top of the glyphs, in device space.
    const double ux = std::cos(angle), uy = -std::sin(angle);
    const double vx = uy, vy = -ux;
    double penX = x, penY = y;
    if ((m_textAlign & TA_BASELINE) != TA_BASELINE) {
        // Aligned at the top of the cell: the baseline lies one ascent below.
        penX -= vx * m_font->ascent();
        penY -= vy * m_font->ascent();
    }
    // Glyphs whose pen position lies this far outside the bitmap cannot reach it; they are not
    // handed to the rasterizer, whose fixed-point range such positions would exceed.
    const double reach = 4 * (m_font->ascent() + m_font->descent()) + 64;
    const double right = m_bitmap.GetWidth() + reach, bottom = m_bitmap.GetHeight() + reach;
    for (char32_t c : CodePoints(text, length)) {
        std::string bytes;
        appendUtf8(c, bytes);
        const bool upright = m_font->vertical() && drawnUpright(c);
        cairo_scaled_font_t* glyphFont = m_font->GlyphFont(c, upright);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(glyphFont, 0, 0, bytes.data(), int(bytes.size()), &glyphs,
                                             &count, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
            continue;
        double advance;
        double originX = penX, originY = penY;
        if (upright) {
            // Turned upright, the glyph's cell stands across the baseline: its top on the baseline's
            // left side, one em along it.
            const double em = m_font->ascent() + m_font->descent();
            originX += ux * m_font->ascent() - vx * em / 2;
            originY += uy * m_font->ascent() - vy * em / 2;
            advance = em;
        } else {
            cairo_text_extents_t extents;
            cairo_scaled_font_glyph_extents(glyphFont, glyphs, count, &extents);
            advance = std::hypot(extents.x_advance, extents.y_advance);
        }
        if (penX >= -reach && penX <= right && penY >= -reach && penY <= bottom) {
            for (int i = 0; i < count; ++i) {
                glyphs[i].x += originX;
                glyphs[i].y += originY;
            }
            cairo_set_scaled_font(cr, glyphFont);
            if (asPath)
                cairo_glyph_path(cr, glyphs, count);
            else
                cairo_show_glyphs(cr, glyphs, count);
        }
        cairo_glyph_free(glyphs);
        penX += ux * advance;
        penY += uy * advance;
    }
}

void DeviceContext::TextOutW(int x, int y, const std::uint16_t* text, int length) {
    if (!m_cairo || !m_font || !text || length < 1)
        return;
    if (m_inPath) {
        AddGlyphs(m_cairo, x, y, text, length, true);
        return;
    }
    ApplyClip();
    cairo_save(m_cairo);
    cairo_new_path(m_cairo);
    SetSourceColor(m_cairo, m_textColor);
    AddGlyphs(m_cairo, x, y, text, length, false);
    cairo_restore(m_cairo);
}

void DeviceContext::BeginPath() {
    if (m_cairo)
        cairo_new_path(m_cairo);
    m_inPath = true;
}

void DeviceContext::EndPath() {
    m_inPath = false;
}

void DeviceContext::StrokeAndFillPath() {
    if (!m_cairo || m_inPath)
        return;
    cairo_path_t* path = cairo_copy_path(m_cairo);
    cairo_new_path(m_cairo);
    ApplyClip();
    cairo_save(m_cairo);
    cairo_new_path(m_cairo);
    cairo_append_path(m_cairo, path);
    cairo_path_destroy(path);
    cairo_set_fill_rule(m_cairo, CAIRO_FILL_RULE_EVEN_ODD);
    if (m_brush.style == BS_HATCHED && m_bkMode == OPAQUE) {
        SetSourceColor(m_cairo, m_bkColor);
        cairo_fill_preserve(m_cairo);
    }
    SetSource(m_cairo, m_brush);
    cairo_fill_preserve(m_cairo);
    StrokePath(m_cairo, m_pen);
    cairo_restore(m_cairo);
}

int NearestSample(int d, int destSize, int srcSize) {
    return int((2 * std::int64_t(d) + 1) * srcSize / (2 * std::int64_t(destSize)));
}

namespace {

// The source pixel of every destination pixel from first to end - 1, counted from the start of
// the destination, computed once for all rows.
std::vector<int> sampleTable(int first, int end, int destSize, int srcSize, int srcOffset) {
    std::vector<int> table(std::size_t(std::max(0, end - first)));
    for (int d = first; d < end; ++d)
        table[std::size_t(d - first)] = srcOffset + NearestSample(d, destSize, srcSize);
    return table;
}

} // namespace

int DeviceContext::StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                                 int srcWidth, int srcHeight, const void* bits, const BitmapInfo& info,
                                 int /*usage*/, std::uint32_t rop) {
    if (rop != SRCCOPY)
        return 0;
    return StretchDib(xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits, info,
                      nullptr);
}

int DeviceContext::StretchDIBitsTransparent(int xDest, int yDest, int destWidth, int destHeight,
                                            const void* bits, const BitmapInfo& info, ColorRef keyColor) {
    const std::uint32_t key = PixelFromColor(keyColor);
    const int rows = info.header.height < 0 ? -info.header.height : info.header.height;
    return StretchDib(xDest, yDest, destWidth, destHeight, 0, 0, info.header.width, rows, bits, info, &key);
}

int DeviceContext::StretchDib(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                              int srcWidth, int srcHeight, const void* bits, const BitmapInfo& info,
                              const std::uint32_t* key) {
    const DibReader reader(info, bits);
    if (!m_cairo || !reader.valid() || destWidth < 1 || destHeight < 1 || srcWidth < 1 || srcHeight < 1)
        return 0;
    const int infoHeight = info.header.height < 0 ? -info.header.height : info.header.height;
    if (xSrc < 0 || ySrc < 0 || std::int64_t(xSrc) + srcWidth > info.header.width ||
        std::int64_t(ySrc) + srcHeight > infoHeight)
        return 0;
    cairo_surface_t* surface = m_bitmap.GetSurface();
    cairo_surface_flush(surface);
    const PixelRows rows(surface);
    std::vector<std::uint32_t> sourceRow(std::size_t(info.header.width));
    for (const Rect& r :
         targetRects(m_bitmap.GetRect(), m_clip.get(),
                     {xDest, yDest, int(std::min<std::int64_t>(std::int64_t(xDest) + destWidth, INT32_MAX)),
                      int(std::min<std::int64_t>(std::int64_t(yDest) + destHeight, INT32_MAX))})) {
        const std::vector<int> columns =
            sampleTable(r.left - xDest, r.right - xDest, destWidth, srcWidth, xSrc);
        int readRow = -1;
        for (int y = r.top; y < r.bottom; ++y) {
            // Neighbouring rows of an enlarged image come from the same source row: it is read once.
            const int sy = ySrc + NearestSample(y - yDest, destHeight, srcHeight);
            if (sy != readRow) {
                reader.row(sy, sourceRow.data());
                readRow = sy;
            }
            std::uint32_t* row = rows[y] + r.left;
            if (!key) {
                for (std::size_t i = 0; i < columns.size(); ++i)
                    row[i] = sourceRow[std::size_t(columns[i])];
                continue;
            }
            // What drawing a stretched copy through a mask of its key pixels leaves: the page's
            // own colour under key pixels, the source's elsewhere, both without the unused byte.
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const std::uint32_t pixel = sourceRow[std::size_t(columns[i])] & 0xFFFFFF;
                row[i] = pixel == *key ? row[i] & 0xFFFFFF : pixel;
            }
        }
    }
    cairo_surface_mark_dirty(surface);
    return destHeight;
}

bool DeviceContext::StretchBlt(int xDest, int yDest, int destWidth, int destHeight,
                               const DeviceContext& source, int xSrc, int ySrc, int srcWidth, int srcHeight,
                               std::uint32_t rop) {
    cairo_surface_t* from = source.m_bitmap.GetSurface();
    cairo_surface_t* to = m_bitmap.GetSurface();
    if (!from || !to || destWidth < 1 || destHeight < 1 || srcWidth < 1 || srcHeight < 1)
        return false;
    if (rop != SRCCOPY && rop != SRCINVERT && rop != SRCAND)
        return false;
    if (xSrc < 0 || ySrc < 0 || std::int64_t(xSrc) + srcWidth > source.m_bitmap.GetWidth() ||
        std::int64_t(ySrc) + srcHeight > source.m_bitmap.GetHeight())
        return false;
    // One-bit bitmaps behave as monochrome: colour copied into them becomes white where it equals the
    // source's background colour and black elsewhere; copied out of them, white becomes this
    // context's background colour and black its text colour.
    const bool toMono = m_bitmap.GetHeader()->bitCount == 1;
    const bool fromMono = source.m_bitmap.GetHeader()->bitCount == 1;
    const std::uint32_t sourceBk = PixelFromColor(source.m_bkColor);
    const std::uint32_t bk = PixelFromColor(m_bkColor), text = PixelFromColor(m_textColor);
    cairo_surface_flush(from);
    cairo_surface_flush(to);
    // A transfer within one bitmap reads from a snapshot, so that written pixels are not read again.
    const PixelRows fromRows(from), toRows(to);
    std::vector<std::uint32_t> snapshot;
    const int fromWidth = source.m_bitmap.GetWidth();
    if (from == to) {
        snapshot.resize(std::size_t(fromWidth) * std::size_t(source.m_bitmap.GetHeight()));
        for (int y = 0; y < source.m_bitmap.GetHeight(); ++y)
            std::copy_n(fromRows[y], fromWidth, snapshot.begin() + std::ptrdiff_t(y) * fromWidth);
    }
    auto sourceRow = [&](int y) -> const std::uint32_t* {
        return snapshot.empty() ? fromRows[y] : snapshot.data() + std::ptrdiff_t(y) * fromWidth;
    };
    // Every source value maps to one value to combine with; for monochrome ends that is a choice of
    // two colours, made per pixel below.
    auto convert = [&](std::uint32_t s) {
        s &= 0xFFFFFF;
        if (fromMono)
            s = s == 0xFFFFFF ? bk : text;
        if (toMono)
            s = s == sourceBk ? 0xFFFFFF : 0;
        return s;
    };
    const Rect dest{xDest, yDest, int(std::min<std::int64_t>(std::int64_t(xDest) + destWidth, INT32_MAX)),
                    int(std::min<std::int64_t>(std::int64_t(yDest) + destHeight, INT32_MAX))};
    for (const Rect& r : targetRects(m_bitmap.GetRect(), m_clip.get(), dest)) {
        const std::vector<int> columns =
            sampleTable(r.left - xDest, r.right - xDest, destWidth, srcWidth, xSrc);
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* row = toRows[y] + r.left;
            const std::uint32_t* in = sourceRow(ySrc + NearestSample(y - yDest, destHeight, srcHeight));
            const std::size_t n = columns.size();
            switch (rop) {
            case SRCCOPY:
                for (std::size_t i = 0; i < n; ++i)
                    row[i] = convert(in[columns[i]]);
                break;
            case SRCINVERT:
                for (std::size_t i = 0; i < n; ++i)
                    row[i] = (row[i] ^ convert(in[columns[i]])) & 0xFFFFFF;
                break;
            case SRCAND:
                for (std::size_t i = 0; i < n; ++i)
                    row[i] = row[i] & convert(in[columns[i]]) & 0xFFFFFF;
                break;
            default:
                break;
            }
        }
    }
    cairo_surface_mark_dirty(to);
    return true;
}

} // namespace quillon
