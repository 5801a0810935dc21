#include "html/font_classes.h"

#include "surface/font_name_map.h"

#include <cstdio>
#include <string_view>

namespace quillon {

namespace {

// Face names come from the PDF's font names. They stand unquoted in a style sheet, so everything
// but the characters of ordinary face names is written as a CSS escape: no name can end the rule
// or the style element ("</style>" becomes "\3c /style\3e ").
std::string cssFaceName(const std::string& face) {
    std::string out;
    out.reserve(face.size());
    for (const char c : face) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == ' ' || c == '-' || c == '_' || c == '@' || c == '.' || byte >= 0x80;
        if (plain) {
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%x ", byte);
            out += escape;
        }
    }
    return out;
}

// The CSS generic family of a face; one of no known type is taken for sans-serif, like the default face.
const char* genericFamily(const std::string& face) {
    switch (TypeOfFace(face)) {
    case TypeKind::Serif:
        return "serif";
    case TypeKind::Typewriter:
        return "monospace";
    case TypeKind::Sans:
    case TypeKind::Other:
        break;
    }
    return "sans-serif";
}

} // namespace

FontClass FontClassOf(const TextRun& run) {
    return FontClass{run.fontHeight, run.faceName ? std::string(run.faceName) : std::string(), run.color,
                     run.bold, run.italic};
}

// Compared field by field rather than through FontClassOf: a page asks for every one of its runs,
// and copying the face name for each took more than the comparisons.
int FindFontClass(const FontClassTable& table, const TextRun& run) {
    const std::string_view faceName = run.faceName ? std::string_view(run.faceName) : std::string_view();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FontClass& c = table[i];
        if (c.fontHeight == run.fontHeight && c.color == run.color && c.bold == run.bold &&
            c.italic == run.italic && c.faceName == faceName)
            return int(i);
    }
    return -1;
}

int AddFontClass(FontClassTable& table, const TextRun& run) {
    const int found = FindFontClass(table, run);
    if (found >= 0)
        return found;
    table.push_back(FontClassOf(run));
    return int(table.size() - 1);
}

std::string FontClassStyle(int number, const FontClass& fontClass, bool withGenericFamily) {
    char head[128];
    std::snprintf(head, sizeof head, ".ft%d{font-style:%s;font-weight:%s;font-size:%dpx;font-family:", number,
                  fontClass.italic ? "italic" : "normal", fontClass.bold ? "bold" : "normal",
                  fontClass.fontHeight);
    char tail[32];
    std::snprintf(tail, sizeof tail, ";color:#%02x%02x%02x;}\n", fontClass.color & 0xFF,
                  fontClass.color >> 8 & 0xFF, fontClass.color >> 16 & 0xFF);
    std::string family = cssFaceName(fontClass.faceName);
    if (withGenericFamily)
        family += std::string(family.empty() ? "" : ",") + genericFamily(fontClass.faceName);
    return head + family + tail;
}

} // namespace quillon
