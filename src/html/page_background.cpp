/*
 * Paints a page object's recorded elements onto a device context in their order: turned text,
 * images checked against their pixel buffers, lines, filled polygons, and clip regions that hold
 * for every element after them. DrawPageBackground paints a whole page from a lifted clip.
 * PagePicture makes a bitmap and context of the page's size on its first paint and fills it with
 * the background; later calls go on from a given index on the same context, so the clip left by
 * one call carries into the next. take drops the context and hands over the bitmap.
 */
#include "html/page_background.h"

#include "surface/dib_bitmap.h"
#include "surface/pen_brush.h"
#include "surface/region.h"

#include <cstring>

namespace quillon {

namespace {

void setFace(LogFont& logFont, const char* face) {
    std::memset(logFont.faceName, 0, sizeof logFont.faceName);
    // The zeroed buffer and a copy of at most LF_FACESIZE - 1 characters keep the name terminated
    // even when face is longer.
    std::strncpy(logFont.faceName, face, LF_FACESIZE - 1);
}

void drawText(DeviceContext& dc, const TextRun& run) {
    if (run.angle == 0 || !run.faceName || !run.text || run.length < 1)
        return; // horizontal text is the page's HTML text
    LogFont logFont;
    logFont.height = run.fontHeight;
    // A width equal to the height becomes 0; otherwise half the recorded width is asked for, so
    // height 20 and width 16 give 8.
    logFont.width = run.fontWidth == run.fontHeight ? 0 : run.fontWidth / 2;
    logFont.escapement = run.angle;
    logFont.orientation = run.angle;
    logFont.italic = run.italic != 0;
    logFont.weight = run.bold ? FW_BOLD : FW_DONTCARE;
    logFont.charSet = DEFAULT_CHARSET;
    setFace(logFont, run.faceName);
    // Turned glyphs come one by one, mostly in the same font: shared fonts spare scaling it anew.
    SharedFont font = CreateSharedFont(logFont);
    // When the recorded face cannot be made, Arial is tried once with the same size, angle and
    // style; if that fails too, the run is dropped.
    if (!font) {
        setFace(logFont, "Arial");
        font = CreateSharedFont(logFont);
        if (!font)
            return;
    }
    // Each setting changed for the run is put back afterwards in reverse order, so the next
    // element finds the context as before.
    const Font* oldFont = dc.SelectFont(font.get());
    const ColorRef oldColor = dc.SetTextColor(run.color);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const int oldAlign = dc.SetTextAlign(TA_BASELINE);
    const int oldMapMode = dc.SetMapMode(MM_TEXT);
    dc.TextOutW(run.x, run.y, run.text, run.length);
    dc.SetMapMode(oldMapMode);
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    dc.SelectFont(oldFont);
}

void drawImage(DeviceContext& dc, const ImageElement& image) {
    const BitmapInfoHeader& header = image.info.header;
    if (!image.pixels || image.width < 1 || image.height < 1 || header.width < 1 || header.height == 0)
        return;
    // Page objects may come from other programs: the pixels must hold what the header says.
    const std::int64_t rows = header.height < 0 ? -std::int64_t(header.height) : header.height;
    // A negative height (rows stored top-down) counts by its size; an image whose stride times
    // rows exceeds pixelsSize is skipped rather than read past its buffer.
    if (!IsValidDibDepth(header.bitCount) ||
        DibStride(header.width, header.bitCount) * rows > image.pixelsSize)
        return;
    // Only the part of the target that lies on the page and in the clip is stretched, with the pixels
    // the whole target would have there: a huge target costs no more than the page.
    dc.StretchDIBitsTransparent(image.x, image.y, image.width, image.height, image.pixels, image.info,
                                kWhite);
}

void drawLine(DeviceContext& dc, const LineElement& line) {
    const Pen old = dc.SelectPen(ExtCreatePen(line.penStyle | PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                                              line.width, CreateSolidBrush(line.color)));
    dc.MoveToEx(line.x1, line.y1);
    dc.LineTo(line.x2, line.y2);
    dc.SelectPen(old);
}

void fillPolygon(DeviceContext& dc, const PolygonElement& polygon) {
    if (!polygon.points || polygon.pointCount < 1)
        return;
    if (const RegionPtr region = CreatePolygonRgn(polygon.points, polygon.pointCount, polygon.fillRule))
        dc.FillRgn(*region, CreateSolidBrush(polygon.color));
}

void clip(DeviceContext& dc, const ClipElement* element) {
    // A null clip element lifts the clip; one without data leaves the clip in force unchanged.
    if (!element) {
        dc.SelectClipRgn(nullptr);
        return;
    }
    if (!element->data)
        return;
    if (const RegionPtr region = ExtCreateRegion(element->data, element->size))
        dc.SelectClipRgn(region.get());
}

// Draws the elements from index from on, with the clip in force on dc.
void drawElements(DeviceContext& dc, const PageObject& page, std::int32_t from) {
    // Elements whose kind-specific pointer is null are passed over, as are unknown kinds.
    for (std::int32_t i = from; i < page.elementCount; ++i) {
        const PageElement& element = *page.elements[i];
        switch (element.kind) {
        case ELEMENT_TEXT:
            if (element.text)
                drawText(dc, *element.text);
            break;
        case ELEMENT_IMAGE:
            if (element.image)
                drawImage(dc, *element.image);
            break;
        case ELEMENT_LINE:
            if (element.line)
                drawLine(dc, *element.line);
            break;
        case ELEMENT_POLYGON:
            if (element.polygon)
                fillPolygon(dc, *element.polygon);
            break;
        case ELEMENT_CLIP:
            clip(dc, element.clip);
            break;
        default:
            break;
        }
    }
}

} // namespace

void DrawPageBackground(DeviceContext& dc, const PageObject& page) {
    // The clip is lifted first so that a clip left on dc by earlier drawing does not cut into this
    // page.
    dc.SelectClipRgn(nullptr);
    drawElements(dc, page, 0);
}

bool PagePicture::paint(const PageObject& page, std::int32_t from) {
    // Only the first call makes the bitmap; a failed Create leaves no context, so the next call
    // tries again.
    if (!m_dc) {
        auto bitmap = std::make_unique<DibBitmap>();
        if (!bitmap->Create(page.width, page.height))
            return false;
        m_bitmap = std::move(bitmap);
        m_dc = std::make_unique<DeviceContext>(*m_bitmap);
        m_dc->FillSolidRect(Rect{0, 0, page.width, page.height}, m_background);
        m_dc->SetStretchBltMode(COLORONCOLOR);
        m_dc->SelectClipRgn(nullptr);
    }
    drawElements(*m_dc, page, from);
    return true;
}

std::unique_ptr<DibBitmap> PagePicture::take() {
    // The context goes before the bitmap is handed over, so started() turns false and a later
    // paint would make a new bitmap.
    m_dc.reset();
    return std::move(m_bitmap);
}

} // namespace quillon
