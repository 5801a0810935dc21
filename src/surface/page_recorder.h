// Recording of drawing calls as page elements: one element per call, appended to a page object.
#pragma once

#include "quillon/quillon.h"
#include "surface/gdi_types.h"
#include "surface/page_object.h"
#include "surface/pixel_buffer.h"
#include "surface/region.h"
#include "surface/text_request.h"

namespace quillon {

// The header and colour table of an image's source pixels: entry 0 white, entry 1 color, rows
// bottom-up. False when the depth is not valid, a size is below 1 or the pixels exceed the limit.
bool DescribeImage(int bitsPerPixel, ColorRef color, int sourceWidth, int sourceHeight, BitmapInfo& info);

// Each appends one element; nothing when the call has nothing to record or memory runs out.
void RecordLine(PageObject* page, int x1, int y1, int x2, int y2, int width, ColorRef color, int penStyle);
void RecordPolygon(PageObject* page, const Point* points, int count, int shape, int fillRule, int flag,
                   ColorRef color);
void RecordTextRun(PageObject* page, const PreparedText& text, int fontWidth, int fontHeight, int bold,
                   int italic, ColorRef color);
void RecordImage(PageObject* page, const BitmapInfo& info, const std::uint8_t* pixels, int x, int y,
                 int width, int height, const TextRun* run);
// Takes over pixels (the rows the header describes) instead of copying them.
void RecordImage(PageObject* page, const BitmapInfo& info, PixelBuffer pixels, int x, int y, int width,
                 int height, const TextRun* run);
void RecordClipElement(PageObject* page, const Region* region);

} // namespace quillon
