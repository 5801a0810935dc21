// The drawing surface. Each operation asks first whether a page object is being recorded: then it
// records one element and paints nothing; otherwise it paints on the page bitmap with a device
// context, pens, brushes, regions and fonts of its own, all gone when the call returns.
#include "surface/drawing_surface.h"

#include "surface/device_context.h"
#include "surface/page_recorder.h"
#include "surface/pen_brush.h"
#include "surface/text_request.h"

namespace quillon {

namespace {

// The page object being recorded on this thread, null while the surface paints. A heavy page is
// painted early here, before the next element that paints.
PageObject* recordingPage() {
    PageObject* page = GetCurrentPageObject();
    PaintEarlyWhenDue(page);
    return page;
}

} // namespace

// Pages of one file are drawn on several threads at once, each on a bitmap of its own.
DibBitmap& PageBitmap() {
    thread_local DibBitmap pageBitmap;
    return pageBitmap;
}

const Region* SetClipRegion(const Region* region) {
    return PageBitmap().SetClipRegion(region);
}

void SetCharSet(std::uint32_t charSet) {
    PageBitmap().SetCharSet(charSet);
}

void DrawLine(int x1, int y1, int x2, int y2, int width, ColorRef color, int penStyle) {
    if (PageObject* page = recordingPage()) {
        RecordLine(page, x1, y1, x2, y2, width, color, penStyle);
        return;
    }
    DibBitmap& bitmap = PageBitmap();
    DeviceContext dc(bitmap);
    dc.SelectPen(ExtCreatePen(penStyle | PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, width,
                              CreateSolidBrush(color)));
    if (bitmap.GetClipRegion())
        dc.SelectClipRgn(bitmap.GetClipRegion());
    dc.MoveToEx(x1, y1);
    dc.LineTo(x2, y2);
}

void FillPolygon(const Point* points, int count, int shape, int fillRule, int flag, ColorRef color) {
    if (!points || count < 1)
        return;
    if (PageObject* page = recordingPage()) {
        RecordPolygon(page, points, count, shape, fillRule, flag, color);
        return;
    }
    DibBitmap& bitmap = PageBitmap();
    DeviceContext dc(bitmap);
    if (bitmap.GetClipRegion())
        dc.SelectClipRgn(bitmap.GetClipRegion());
    const RegionPtr region = CreatePolygonRgn(points, count, fillRule);
    if (region)
        dc.FillRgn(*region, CreateSolidBrush(color));
}

void DrawString(int x, int y, const std::uint16_t* text, int length, const char* fontName, int fontWidth,
                int fontHeight, int bold, int italic, ColorRef fillColor, ColorRef strokeColor,
                int renderMode, double angle, int vertical) {
    DibBitmap& bitmap = PageBitmap();
    PageObject* page = GetCurrentPageObject(); // text is never painted early: no need to look
    PreparedText prepared;
    if (!PrepareText(x, y, text, length, fontName, fontWidth, fontHeight, bold, italic, angle, vertical,
                     bitmap.GetCharSet(), page ? TextUse::Recording : TextUse::Painting, prepared))
        return;
    if (page) {
        RecordTextRun(page, prepared, fontWidth, fontHeight, bold, italic, fillColor);
        return;
    }

    // The device context lives only for this call, so nothing selected here needs restoring.
    DeviceContext dc(bitmap);
    dc.SelectFont(prepared.font.get());
    dc.SetTextColor(fillColor);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    dc.SetMapMode(MM_TEXT);
    if (bitmap.GetClipRegion())
        dc.SelectClipRgn(bitmap.GetClipRegion());
    const int n = int(prepared.text.size());
    // Outlined modes: the glyph outlines as a path, filled with the brush and stroked with the pen.
    auto outline = [&](const Brush& brush, const Pen& pen) {
        dc.SelectBrush(brush);
        dc.SelectPen(pen);
        dc.BeginPath();
        dc.TextOutW(prepared.x, prepared.y, prepared.text.data(), n);
        dc.EndPath();
        dc.StrokeAndFillPath();
    };
    switch (renderMode) {
    case 0:
        dc.TextOutW(prepared.x, prepared.y, prepared.text.data(), n);
        break;
    case 1:
        outline(CreateSolidBrush(kWhite), CreatePen(PS_SOLID, 1, strokeColor));
        break;
    case 2:
        outline(CreateSolidBrush(fillColor), CreatePen(PS_SOLID, 2, strokeColor));
        break;
    case 4:
        outline(CreateHatchBrush(HS_HORIZONTAL, fillColor), CreatePen(PS_SOLID, 1, fillColor));
        break;
    case 5:
        outline(CreateHatchBrush(HS_HORIZONTAL, kWhite), CreatePen(PS_SOLID, 1, strokeColor));
        break;
    case 6:
        outline(CreateHatchBrush(HS_HORIZONTAL, fillColor), CreatePen(PS_SOLID, 1, strokeColor));
        break;
    default:
        break; // invisible text and clipping-only modes paint nothing
    }
}

void DrawImage(int bitsPerPixel, ColorRef color, int sourceWidth, int sourceHeight,
               const std::uint8_t* pixels, int x, int y, int width, int height, const TextRun* run) {
    if (!pixels)
        return;
    BitmapInfo info{};
    if (!DescribeImage(bitsPerPixel, color, sourceWidth, sourceHeight, info))
        return;
    if (PageObject* page = recordingPage()) {
        RecordImage(page, info, pixels, x, y, width, height, run);
        return;
    }
    if (width < 1 || height < 1)
        return;

    // Only the part of the target rectangle that lies on the page and in the clip is stretched: the
    // pixels it gets are those the whole rectangle would have there, and a huge target costs no
    // more than the page.
    DibBitmap& bitmap = PageBitmap();
    DeviceContext dc(bitmap);
    if (bitmap.GetClipRegion())
        dc.SelectClipRgn(bitmap.GetClipRegion());
    dc.StretchDIBitsTransparent(x, y, width, height, pixels, info, kWhite);
}

void DrawImage(int bitsPerPixel, ColorRef color, int sourceWidth, int sourceHeight, PixelBuffer pixels, int x,
               int y, int width, int height, const TextRun* run) {
    PageObject* page = recordingPage();
    BitmapInfo info{};
    if (!page || !pixels || !DescribeImage(bitsPerPixel, color, sourceWidth, sourceHeight, info)) {
        DrawImage(bitsPerPixel, color, sourceWidth, sourceHeight, pixels.get(), x, y, width, height, run);
        return;
    }
    RecordImage(page, info, std::move(pixels), x, y, width, height, run);
}

void RecordClip(const Region* region) {
    if (PageObject* page = recordingPage())
        RecordClipElement(page, region);
}

} // namespace quillon
