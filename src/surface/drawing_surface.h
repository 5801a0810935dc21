// The drawing surface: the page bitmap of each drawing thread and the five drawing operations, which
// record a page element into the thread's current page object when one is set and paint on its page
// bitmap when none is. Coordinates are page pixels (origin top-left, y downwards); colours 0x00BBGGRR.
#pragma once

#include "quillon/quillon.h"
#include "surface/dib_bitmap.h"
#include "surface/gdi_types.h"
#include "surface/pixel_buffer.h"
#include "surface/region.h"

#include <cstdint>

namespace quillon {

// The page bitmap of the calling thread: made and filled at the start of every page that is painted
// (a page being recorded leaves it as it is), painted by the operations below on this thread, freed
// when the thread ends.
DibBitmap& PageBitmap();

// The region painting is clipped to until it is set back to null; not owned. Returns the previous.
const Region* SetClipRegion(const Region* region);
// The character set (low byte) of the fonts DrawString makes.
void SetCharSet(std::uint32_t charSet);

// A straight segment with flat ends. penStyle holds the dash style bits (0 solid, 1 dashed).
void DrawLine(int x1, int y1, int x2, int y2, int width, ColorRef color, int penStyle);

// A filled polygon, closed implicitly, without outline. fillRule 1 even-odd, 2 winding; shape is a
// hint that is only recorded, flag is recorded as given.
void FillPolygon(const Point* points, int count, int shape, int fillRule, int flag, ColorRef color);

// Text from (x, y), the start of the baseline. fontWidth is the horizontal advance, fontHeight the
// font height in pixels; angle in degrees counter-clockwise; renderMode a PDF text rendering mode
// (0 fill, 1 stroke, 2 fill and stroke, 3 invisible, 4 to 6 as 0 to 2 with hatching, 7 nothing).
// vertical asks for the vertical forms of East Asian punctuation and full-width glyphs.
void DrawString(int x, int y, const std::uint16_t* text, int length, const char* fontName, int fontWidth,
                int fontHeight, int bold, int italic, ColorRef fillColor, ColorRef strokeColor,
                int renderMode, double angle, int vertical);

// Source pixels (rows bottom-up, each padded to four bytes, 1-bit images showing their set bits in
// color on white) stretched onto (x, y, width, height); white pixels leave the page as it was.
// run, when given, is recorded with the image.
void DrawImage(int bitsPerPixel, ColorRef color, int sourceWidth, int sourceHeight,
               const std::uint8_t* pixels, int x, int y, int width, int height, const TextRun* run);
// The same, handing pixels over: a recorded element keeps them instead of a copy.
void DrawImage(int bitsPerPixel, ColorRef color, int sourceWidth, int sourceHeight, PixelBuffer pixels, int x,
               int y, int width, int height, const TextRun* run);

// Records a clip change (null: clipping reset) into the current page object, unless it equals the
// clip in force there; paints nothing.
void RecordClip(const Region* region);

} // namespace quillon
