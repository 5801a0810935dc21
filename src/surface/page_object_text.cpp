// Page objects as text: a stable, locale-independent rendering of every element.
#include "surface/page_object_text.h"

#include "platform/code_page.h"
#include "surface/gdi_types.h"
#include "surface/region.h"
#include "surface/utf16.h"

#include <cstdio>

namespace quillon {

namespace {

// Writes the colour as six hexadecimal digits in red, green, blue order from the red, green and
// blue bytes of a ColorRef: 0x00336699, whose red byte is its low byte, gives "996633".
std::string color(std::uint32_t c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return hex;
}

// UTF-8 for reading, with unpaired surrogates (as U+FFFD), control characters, quotes and
// backslashes escaped.
std::string utf8(const std::uint16_t* units, std::int32_t length) {
    std::string out;
    for (char32_t c : CodePoints(units, length)) {
        if (c < 0x20 || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out += escaped;
        } else {
            appendUtf8(c, out);
        }
    }
    return out;
}

// Widens every field to 64 bits; std::to_string uses no grouping separators.
std::string number(std::int64_t v) {
    return std::to_string(v);
}

std::string describe(const TextRun& run) {
    // A null face name is written as an empty quoted string. Bold and italic are written as the
    // numbers stored in the run.
    return "text " + number(run.x) + " " + number(run.y) + " angle " + number(run.angle) + " face \"" +
           (run.faceName ? run.faceName : "") + "\" size " + number(run.fontWidth) + "x" +
           number(run.fontHeight) + " bold " + number(run.bold) + " italic " + number(run.italic) +
           " color " + color(run.color) + " \"" + utf8(run.text, run.length) + "\"";
}

std::string describe(const ImageElement& image) {
    // Colour table entry 1 holds separate blue, green and red bytes. They are packed back with red
    // in the low byte so that color() writes them as rrggbb, like the other kinds. Entry 0 is not
    // written.
    std::string line =
        "image " + number(image.x) + " " + number(image.y) + " " + number(image.width) + "x" +
        number(image.height) + " from " + number(image.info.header.width) + "x" +
        number(image.info.header.height) + "x" + number(image.info.header.bitCount) + " color " +
        color(std::uint32_t(image.info.colors[1].red) | std::uint32_t(image.info.colors[1].green) << 8 |
              std::uint32_t(image.info.colors[1].blue) << 16);
    if (image.hasRun)
        line += " run \"" + utf8(image.run.text, image.run.length) + "\"";
    return line;
}

std::string describe(const LineElement& line) {
    return "line " + number(line.x1) + " " + number(line.y1) + " " + number(line.x2) + " " + number(line.y2) +
           " width " + number(line.width) + " color " + color(line.color) + " style " + number(line.penStyle);
}

std::string describe(const PolygonElement& polygon) {
    std::string line =
        "polygon rule " + number(polygon.fillRule) + " color " + color(polygon.color) + " points";
    // A null points array still writes the word "points", with nothing after it.
    for (std::int32_t i = 0; polygon.points && i < polygon.pointCount; ++i)
        line += " " + number(polygon.points[i].x) + "," + number(polygon.points[i].y);
    return line;
}

std::string describe(const ClipElement* clip) {
    // A clip element with no record is recorded as a clip reset, so it reads "clip none".
    if (!clip)
        return "clip none";
    // Rebuilds a region from the stored region data to list its rectangles. Data that no longer
    // builds a region reads "clip invalid" instead of stopping the dump.
    const RegionPtr region = ExtCreateRegion(clip->data, clip->size);
    if (!region)
        return "clip invalid";
    std::string line = "clip";
    for (const Rect& r : region->rects())
        line += " " + number(r.left) + "," + number(r.top) + "," + number(r.right) + "," + number(r.bottom);
    return line;
}

} // namespace

std::string DescribePageObject(const PageObject& page) {
    std::string out = "page " + number(page.width) + "x" + number(page.height) + " " +
                      number(page.pageNumber) + "/" + number(page.pageCount) + " zoom " + number(page.zoom) +
                      "\n";
    // A null element list gives only the header line.
    for (std::int32_t i = 0; page.elements && i < page.elementCount; ++i) {
        const PageElement& e = *page.elements[i];
        switch (e.kind) {
        case ELEMENT_TEXT:
            // A missing record is named, not dereferenced, so a damaged page still prints one line
            // per element.
            out += e.text ? describe(*e.text) : "text missing";
            break;
        case ELEMENT_IMAGE:
            out += e.image ? describe(*e.image) : "image missing";
            break;
        case ELEMENT_LINE:
            out += e.line ? describe(*e.line) : "line missing";
            break;
        case ELEMENT_POLYGON:
            out += e.polygon ? describe(*e.polygon) : "polygon missing";
            break;
        case ELEMENT_CLIP:
            out += describe(e.clip);
            break;
        // An unknown kind keeps its line, showing the number it carries.
        default:
            out += "kind " + number(e.kind);
            break;
        }
        out += "\n";
    }
    return out;
}

} // namespace quillon
