/*
 * Turns PDF font names into the forms that text drawing and the system font mapping use. A fixed
 * alias table gives the standard base-font name for common Arial, Courier New and Times New Roman
 * spellings. cleanFontName cuts style words, drops a subset prefix, reads TeX style prefixes and
 * swaps two Chinese font names, in a fixed order: italic words first, then bold, then the prefix,
 * and markTexStyle sees the name only after all three. fontWinCharSet reaches a CID font's
 * dictionary through fetchFontDict and reads one integer from its first descendant, falling back
 * to 1.
 */
#include "raster/font_names.h"

#include <Object.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace quillon {

namespace {

struct FontAlias {
    const char* alias;
    const char* standard;
};

// Compared exactly, front to back, so an alias must match in case and separators: "arial" or
// "Arial Bold" finds nothing.
constexpr FontAlias kAliases[] = {
    {"Arial", "Helvetica"},
    {"ArialMT", "Helvetica"},
    {"Arial,Bold", "Helvetica-Bold"},
    {"Arial-Bold", "Helvetica-Bold"},
    {"Arial-BoldMT", "Helvetica-Bold"},
    {"Helvetica,Bold", "Helvetica-Bold"},
    {"Arial,Italic", "Helvetica-Oblique"},
    {"Arial-Italic", "Helvetica-Oblique"},
    {"Arial-ItalicMT", "Helvetica-Oblique"},
    {"Helvetica,Italic", "Helvetica-Oblique"},
    {"Helvetica-Italic", "Helvetica-Oblique"},
    {"Arial,BoldItalic", "Helvetica-BoldOblique"},
    {"Arial-BoldItalic", "Helvetica-BoldOblique"},
    {"Arial-BoldItalicMT", "Helvetica-BoldOblique"},
    {"Helvetica,BoldItalic", "Helvetica-BoldOblique"},
    {"Helvetica-BoldItalic", "Helvetica-BoldOblique"},
    {"CourierNew", "Courier"},
    {"CourierNewPSMT", "Courier"},
    {"Courier,Bold", "Courier-Bold"},
    {"CourierNew,Bold", "Courier-Bold"},
    {"CourierNew-Bold", "Courier-Bold"},
    {"CourierNewPS-BoldMT", "Courier-Bold"},
    {"Courier,Italic", "Courier-Oblique"},
    {"CourierNew,Italic", "Courier-Oblique"},
    {"CourierNew-Italic", "Courier-Oblique"},
    {"CourierNewPS-ItalicMT", "Courier-Oblique"},
    {"Courier,BoldItalic", "Courier-BoldOblique"},
    {"CourierNew,BoldItalic", "Courier-BoldOblique"},
    {"CourierNew-BoldItalic", "Courier-BoldOblique"},
    {"CourierNewPS-BoldItalicMT", "Courier-BoldOblique"},
    {"TimesNewRoman", "Times-Roman"},
    {"TimesNewRomanPS", "Times-Roman"},
    {"TimesNewRomanPSMT", "Times-Roman"},
    {"TimesNewRoman,Bold", "Times-Bold"},
    {"TimesNewRoman-Bold", "Times-Bold"},
    {"TimesNewRomanPS-Bold", "Times-Bold"},
    {"TimesNewRomanPS-BoldMT", "Times-Bold"},
    {"TimesNewRoman,Italic", "Times-Italic"},
    {"TimesNewRoman-Italic", "Times-Italic"},
    {"TimesNewRomanPS-Italic", "Times-Italic"},
    {"TimesNewRomanPS-ItalicMT", "Times-Italic"},
    {"TimesNewRoman,BoldItalic", "Times-BoldItalic"},
    {"TimesNewRoman-BoldItalic", "Times-BoldItalic"},
    {"TimesNewRomanPS-BoldItalic", "Times-BoldItalic"},
    {"TimesNewRomanPS-BoldItalicMT", "Times-BoldItalic"},
};

// Ends name at the first of the words found, trying them in the given order; true when one was.
template <std::size_t N> bool cutAtFirstOf(char* name, const char* const (&words)[N]) {
    for (const char* word : words) {
        // The first word in list order that appears anywhere wins, not the one at the earliest
        // position, and the name ends where that word begins, so anything after it is dropped too.
        if (char* at = std::strstr(name, word)) {
            *at = '\0';
            return true;
        }
    }
    return false;
}

// Words with a separator come first so the separator is cut along with them. "Arial-BoldItalic"
// has no ",Italic" or "-Italic", so "Italic" cuts it to "Arial-Bold", and then "-Bold" leaves
// "Arial".
constexpr const char* kItalicWords[] = {",Italic", "-Italic", "Italic"};
constexpr const char* kBoldWords[] = {",Bold", "-Bold", "Bold", "-Black"};

// The font dictionary of a font. The engine gives a font written inline in a resource dictionary
// a made-up identity (generation 100000 and above); one inside an indirect font resource
// dictionary is found again as entry num of that dictionary, under its tag.
Object fetchFontDict(XRef* xref, const GfxFont& font) {
    const Ref id = *font.getID();
    if (id.num < 0)
        return Object(objNull);
    if (id.gen < 100000)
        return xref->fetch(id);
    // Example: gen 100007 and num 2 read entry 2 of object 7, generation 0, accepted only when
    // that entry's key is the font's tag.
    const int resourceDictNum = id.gen - 100000;
    if (resourceDictNum <= 0)
        return Object(objNull);
    Object fonts = xref->fetch(resourceDictNum, 0);
    if (!fonts.isDict() || id.num >= fonts.dictGetLength() || font.getTag() != fonts.dictGetKey(id.num))
        return Object(objNull);
    return fonts.dictGetVal(id.num);
}

// TeX's fonts tell their style only by the letters of their short names (cmbx10 bold extended,
// sfti1000 text italic, cmbxti10 both), and often set no style flags: found here, such text keeps
// its style on the page.
void markTexStyle(CleanFontName& out) {
    struct TexStyle {
        std::string_view prefix;
        bool bold;
        bool italic;
    };
    // Longer prefixes come before the shorter ones they start with, since the first match returns:
    // "cmbxti10" must hit "cmbxti", not "cmbx", to be italic too.
    static constexpr TexStyle kStyles[] = {
        {"cmbxti", true, true}, {"cmbxsl", true, true}, {"cmbx", true, false}, {"cmb", true, false},
        {"cmti", false, true},  {"cmsl", false, true},  {"cmmi", false, true}, {"cmitt", false, true},
        {"sfbi", true, true},   {"sfbx", true, false},  {"sfsx", true, false}, {"sfti", false, true},
        {"sfsl", false, true},  {"sfsi", false, true},  {"sfit", false, true},
    };
    std::string lower;
    for (const char* c = out.name; *c; ++c)
        lower += char(std::tolower(static_cast<unsigned char>(*c)));
    for (const TexStyle& style : kStyles) {
        if (lower.starts_with(style.prefix)) {
            // Only adds styles: bold or italic already found in the name's words stays set.
            out.bold = out.bold || style.bold;
            out.italic = out.italic || style.italic;
            return;
        }
    }
}

} // namespace

const char* standardFontName(std::string_view name) {
    const auto* found = std::find_if(std::begin(kAliases), std::end(kAliases),
                                     [&](const FontAlias& entry) { return name == entry.alias; });
    return found == std::end(kAliases) ? nullptr : found->standard;
}

const char* deviceFontName(const GfxFont& font) {
    const auto& name = font.getName();
    if (!name)
        return nullptr;
    // CID fonts never take a standard name, even when their name is in the table.
    if (!font.isCIDFont()) {
        if (const char* standard = standardFontName(*name))
            return standard;
    }
    return name->c_str();
}

void cleanFontName(const char* fontName, CleanFontName& out) {
    // A 250-character name keeps its first 199 characters, with the terminator at index 199.
    const std::size_t length = std::min(std::strlen(fontName), kFontNameSize - 1);
    std::memcpy(out.name, fontName, length);
    out.name[length] = '\0';
    // Italic is cut before bold: cutting ",Bold" first from "Arial,BoldItalic" would remove
    // "Italic" with it and leave italic unset.
    out.italic = cutAtFirstOf(out.name, kItalicWords);
    out.bold = cutAtFirstOf(out.name, kBoldWords);
    // An embedded subset is named "ABCDEF+Name".
    if (const char* plus = std::strchr(out.name, '+'))
        std::memmove(out.name, plus + 1, std::strlen(plus + 1) + 1);
    // Runs after the subset prefix is gone, so "ABCDEF+CMBX10" still matches "cmbx".
    markTexStyle(out);
    // The whole name is replaced, not only the matched part, once it contains either word.
    if (std::strstr(out.name, "STHeiti"))
        std::strcpy(out.name, "SimHei");
    if (std::strstr(out.name, "STSong"))
        std::strcpy(out.name, "SimSun");
}

int fontWinCharSet(XRef* xref, const GfxFont& font) {
    // Simple fonts and a missing table get 1 without any lookup.
    if (!xref || !font.isCIDFont())
        return 1;
    const Object fontDict = fetchFontDict(xref, font);
    if (!fontDict.isDict())
        return 1;
    const Object descendants = fontDict.dictLookup("DescendantFonts");
    // Only the first descendant is read, and an empty array gives 1.
    if (!descendants.isArray() || descendants.arrayGetLength() < 1)
        return 1;
    const Object descendant = descendants.arrayGet(0);
    if (!descendant.isDict())
        return 1;
    const Object charSet = descendant.dictLookup("WinCharSet");
    return charSet.isInt() ? charSet.getInt() : 1;
}

} // namespace quillon
