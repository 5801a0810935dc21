// PDF font names as text drawing uses them: the standard names that common aliases of the base
// fonts stand for, the style words and subset prefix cut from a name, and the Windows character
// set that a CID font may declare.
#pragma once

#include <GfxFont.h>
#include <XRef.h>

#include <cstddef>
#include <string_view>

namespace quillon {

// The standard base-font name ("Helvetica-Bold") that name is an alias of ("Arial,Bold"), compared
// byte for byte, subset prefix included; null when name is no alias.
const char* standardFontName(std::string_view name);

// The name of a document font as text drawing sees it: a simple font that is an alias carries the
// standard name, every other font its own name. Null for a font without a name.
const char* deviceFontName(const GfxFont& font);

// Room for a font name in a glyph request: 199 characters and the terminator.
inline constexpr std::size_t kFontNameSize = 200;

// A font name made ready for the system font mapping: style words cut off (setting bold or italic
// to 1), the subset prefix dropped, the Chinese system fonts' names put in. Longer names are cut
// to 199 characters first.
struct CleanFontName {
    char name[kFontNameSize];
    bool bold;   // the name said Bold or Black
    bool italic; // the name said Italic
};
void cleanFontName(const char* fontName, CleanFontName& out);

// The integer under "WinCharSet" in a CID font's descendant font dictionary; 1 when the key is
// absent, the dictionary cannot be found or the font is a simple font.
int fontWinCharSet(XRef* xref, const GfxFont& font);

} // namespace quillon
