// The families of the installed fonts, kept between runs in the user's cache folder. Reading the
// font configuration takes some 10 ms of processor time, in every run, while what it lists
// changes rarely. The kept list serves as long as everything fontconfig made it from is as it
// was: its version, the environment that chooses its files, its configuration files and folders,
// its font folders and its cache folders, each by identity, size and time of change. That is the
// test fontconfig makes of its own caches: a font added, removed or configured otherwise changes
// one of them.
#pragma once

#include <fontconfig/fontconfig.h>

#include <optional>
#include <string>
#include <vector>

namespace quillon {

// The families kept by StoreFamilies, when nothing they were listed from changed since; nullopt
// otherwise, and for an empty cacheFile. Reads no font configuration. cacheFile: see
// FamiliesCacheFile.
std::optional<std::vector<std::string>> CachedFamilies(const std::string& cacheFile);

// Keeps families, as listed from config, for CachedFamilies. Nothing is kept when a name of the
// configuration cannot be written down (a line break in a path).
void StoreFamilies(const std::string& cacheFile, FcConfig* config, const std::vector<std::string>& families);

// Where the user's kept families are; empty (nothing is kept) when the user's cache folder is not
// an absolute path.
std::string FamiliesCacheFile();

} // namespace quillon
