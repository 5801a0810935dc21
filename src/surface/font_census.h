// What fontconfig told about the installed fonts, kept between runs in the user's cache folder: the
// families of the installed fonts, and the faces that font requests were matched to. Reading the
// font configuration takes some 10 ms of processor time, in every run, while what it tells changes
// rarely. A kept list serves as long as everything fontconfig made it from is as it was: its
// version, the environment that chooses its files (and, for matches, the language), its
// configuration files and folders, its font folders and its cache folders, each by identity, size
// and time of change. That is the test fontconfig makes of its own caches: a font added, removed or
// configured otherwise changes one of them. The user's font folder and configuration are looked for
// where XDG_DATA_HOME and XDG_CONFIG_HOME place them now: another profile folder without them (as a
// run with a profile of its own has) serves from the same lists.
#pragma once

#include <fontconfig/fontconfig.h>

#include <optional>
#include <string>
#include <vector>

namespace quillon {

enum class FontFacts {
    Families, // one family name a line
    Matches,  // lines in pairs: a request, then the pattern it was matched to
};

// The lines kept by StoreFontFacts, when nothing they were learned from changed since; nullopt
// otherwise, and for an empty cacheFile. Reads no font configuration. cacheFile: see
// FontFactsCacheFile.
std::optional<std::vector<std::string>> CachedFontFacts(FontFacts facts, const std::string& cacheFile);

// Keeps lines, as learned from config, for CachedFontFacts. Nothing is kept when a line or a name of
// the configuration cannot be written down (a line break in it).
void StoreFontFacts(FontFacts facts, const std::string& cacheFile, FcConfig* config,
                    const std::vector<std::string>& lines);

// Where the user's kept facts are; empty (nothing is kept) when the user's cache folder is not an
// absolute path.
std::string FontFactsCacheFile(FontFacts facts);

} // namespace quillon
