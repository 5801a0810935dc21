// A memory device context: draws on one bitmap with the selected pen, brush and font, clipped to
// its own copy of a clip region. Nothing is antialiased.
#pragma once

#include "surface/font.h"
#include "surface/gdi_types.h"
#include "surface/pen_brush.h"
#include "surface/region.h"

#include <cairo.h>

#include <cstdint>

namespace quillon {

class DibBitmap;

// GetDeviceCaps indices.
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;

// What the screen reports; every device context reports the same.
int GetDeviceCaps(int index);

// Stretching samples the nearest pixel: destination pixel d of destSize shows the source pixel
// of srcSize under its centre.
int NearestSample(int d, int destSize, int srcSize);

class DeviceContext {
  public:
    // Selects the bitmap; it must stay alive and created as long as the context.
    explicit DeviceContext(DibBitmap& bitmap);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    DibBitmap& bitmap() const { return m_bitmap; }

    // Keeps a copy of region as the clip region (null: no clipping). False when memory runs out.
    bool SelectClipRgn(const Region* region);
    // Whether any pixel of rect is in the bitmap and the clip region.
    bool RectVisible(const Rect& rect) const;

    // The Set* calls return the previous value.
    ColorRef SetTextColor(ColorRef color);
    ColorRef SetBkColor(ColorRef color);
    int SetBkMode(int mode);
    int SetTextAlign(int align);
    int SetMapMode(int mode);
    int SetStretchBltMode(int mode);
    ColorRef GetTextColor() const { return m_textColor; }
    ColorRef GetBkColor() const { return m_bkColor; }

    // Return the previous selection. The objects must outlive their selection.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    const Font* SelectFont(const Font* font);

    void MoveToEx(int x, int y);
    void LineTo(int x, int y);

    void FillRgn(const Region& region, const Brush& brush);
    void FillSolidRect(const Rect& rect, ColorRef color);

    // Draws the code units at (x, y) (the baseline's start with TA_BASELINE) with the selected
    // font in the text colour; inside a path bracket it adds the glyph outlines to the path.
    void TextOutW(int x, int y, const std::uint16_t* text, int length);

    void BeginPath();
    void EndPath();
    // Fills the path with the selected brush, then strokes it with the selected pen.
    void StrokeAndFillPath();

    // Stretches the source rectangle of a device-independent bitmap (bits in the format of
    // info's header and colour table) onto the destination rectangle with the stretch mode's
    // nearest-pixel sampling. Only SRCCOPY is offered. Returns the number of rows drawn (0 when the
    // header, the rectangles or the raster operation cannot be used).
    int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                      int srcHeight, const void* bits, const BitmapInfo& info, int usage, std::uint32_t rop);
    // Stretches the whole bitmap onto the destination rectangle in the same way, except that
    // source pixels of the key colour leave this bitmap as it was. Returns as StretchDIBits.
    int StretchDIBitsTransparent(int xDest, int yDest, int destWidth, int destHeight, const void* bits,
                                 const BitmapInfo& info, ColorRef keyColor);

    // Stretches a source context's rectangle onto this one with SRCCOPY, SRCINVERT or SRCAND,
    // sampling the nearest pixel (the only stretch mode offered). Bitmaps whose header says one
    // bit per pixel act as monochrome: colour copied into them becomes white where it equals the
    // source context's background colour, black elsewhere; copied out of them, white becomes this
    // context's background colour and black its text colour.
    bool StretchBlt(int xDest, int yDest, int destWidth, int destHeight, const DeviceContext& source,
                    int xSrc, int ySrc, int srcWidth, int srcHeight, std::uint32_t rop);

  private:
    // Both stretches of device-independent bitmaps; key, when given, is the pixel left out.
    int StretchDib(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                   int srcHeight, const void* bits, const BitmapInfo& info, const std::uint32_t* key);
    double PenReach() const;
    // Whether a line needs the clip region to be drawn right, paints nothing in it, or lies wholly
    // within it.
    enum class ClipOfLine { Needed, HidesIt, NotNeeded };
    ClipOfLine ClipOf(double xa, double ya, double xb, double yb) const;
    void ApplyClip();
    void SetSource(cairo_t* cr, const Brush& brush) const;
    void AddGlyphs(cairo_t* cr, int x, int y, const std::uint16_t* text, int length, bool asPath);

    DibBitmap& m_bitmap;
    cairo_t* m_cairo;
    RegionPtr m_clip;
    bool m_clipApplied = true; // cairo clips to m_clip
    ColorRef m_textColor = kBlack;
    ColorRef m_bkColor = kWhite;
    int m_bkMode = OPAQUE;
    int m_textAlign = TA_LEFT | TA_TOP;
    int m_mapMode = MM_TEXT;
    int m_stretchMode = COLORONCOLOR;
    Pen m_pen;
    Brush m_brush = CreateSolidBrush(kWhite);
    const Font* m_font = nullptr;
    Point m_position{0, 0};
    bool m_inPath = false;
};

} // namespace quillon
