/*
 * Builds an SVG document from a recorded page's text runs, lines and polygons and writes it as a
 * text file. SvgDocument walks the page's elements in order and hands each one of those three
 * kinds to its own element builder, so later elements paint over earlier ones; every other kind is
 * skipped.
 */
#include "html/svg_file.h"

#include "html/html_escape.h"
#include "html/text_file.h"
#include "platform/code_page.h"

#include <cstdio>

namespace quillon {

namespace {

// Every text is given one font family: the native name of the SimSun face in the Chinese code page.
constexpr const char* kFontFamily = "\xCB\xCE\xCC\xE5";

// Writes the low byte first, so 0x00336699 gives "996633". Each channel is masked to one byte, so
// the six digits and the terminator always fit in 8 chars.
std::string rgb(std::uint32_t color) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
    return text;
}

std::string number(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

std::string textElement(const TextRun& run) {
    // A run with no text or a non-positive length writes nothing.
    if (!run.text || run.length < 1)
        return {};
    std::string converted =
        wideToCodePage({reinterpret_cast<const char16_t*>(run.text), std::size_t(run.length)});
    // Text from the first NUL on is cut off, and a run that converts to nothing is dropped rather
    // than written as an empty element.
    if (const auto zero = converted.find('\0'); zero != std::string::npos)
        converted.resize(zero);
    if (converted.empty())
        return {};
    return "<text x=\"" + number(run.x) + "\" y=\"" + number(run.y) + "\" font-family=\"" + kFontFamily +
           "\" font-size=\"" + number(run.fontHeight) + "\" fill=\"#" + rgb(run.color) + "\" >" +
           escapeHtmlText(converted) + "</text>\n";
}

std::string lineElement(const LineElement& line) {
    return "<line x1=\"" + number(line.x1) + "\" y1=\"" + number(line.y1) + "\" x2=\"" + number(line.x2) +
           "\" y2=\"" + number(line.y2) + "\" stroke-width=\"" + number(line.width) + "\" stroke=\"#" +
           rgb(line.color) + "\"/>\n";
}

std::string polygonElement(const PolygonElement& polygon) {
    std::string out = "<polygon fill=\"#" + rgb(polygon.color) + "\" points=\"";
    // A polygon without points still gives an element, with an empty points list.
    for (std::int32_t i = 0; polygon.points && i < polygon.pointCount; ++i) {
        if (i > 0)
            out += ' ';
        out += number(polygon.points[i].x) + "," + number(polygon.points[i].y);
    }
    return out + "\" />\n";
}

} // namespace

std::string SvgDocument(const PageObject& page) {
    std::string svg = "<?xml version=\"1.0\" standalone=\"no\"?>\n"
                      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20000303 Stylable//EN\"\n"
                      "\t\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
                      "<svg>\n";
    for (std::int32_t i = 0; i < page.elementCount; ++i) {
        const PageElement& element = *page.elements[i];
        if (element.kind == ELEMENT_TEXT && element.text)
            svg += textElement(*element.text);
        else if (element.kind == ELEMENT_LINE && element.line)
            svg += lineElement(*element.line);
        else if (element.kind == ELEMENT_POLYGON && element.polygon)
            svg += polygonElement(*element.polygon);
    }
    return svg + "\n</svg>";
}

// Replaces any file at path; the result is writeTextFile's success.
bool WriteSvgFile(const PageObject& page, const std::string& path) {
    return writeTextFile(path, SvgDocument(page), TextFileMode::Replace);
}

} // namespace quillon
