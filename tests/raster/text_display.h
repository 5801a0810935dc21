// Test harness for text drawing: displays a page of a PDF on a device that hands only its text
// callbacks to TextOutput, while a page object records what the drawing surface is given.
#pragma once

#include "support/pdf_writer.h"

#include <string>
#include <vector>

namespace quillon::test {

// One recorded text element, copied out of the page object.
struct RecordedGlyph {
    int x = 0;
    int y = 0;
    std::u16string text;
    std::string face;
    int fontWidth = 0;
    int fontHeight = 0;
    int bold = 0;
    int italic = 0;
    int angle = 0; // tenths of a degree, 0 to 3599
    unsigned color = 0;
};

struct DisplayedText {
    std::vector<RecordedGlyph> glyphs;
    unsigned charSet = 0; // the drawing surface's character set after the page
};

// Displays page (from 1) of the PDF file at dpi and returns the text elements recorded.
DisplayedText displayText(const std::string& pdfPath, int page, double dpi);

// The same for a PDF held in memory.
DisplayedText displayPdfText(const std::string& pdf, int page = 1, double dpi = 72);

// A one-page document (612 x 792 points) with the given content and /Font resource ("<< /F1 5 0 R >>"
// or "7 0 R"), whose objects the caller added to pdf beforehand.
std::string onePagePdf(PdfWriter& pdf, const std::string& fontResource, const std::string& content);

} // namespace quillon::test
