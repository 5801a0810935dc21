// Per-user folders of the converter, after the XDG base directory rules.
#pragma once

#include <string>

namespace quillon {

// An XDG base folder: the variable's value when it is an absolute path, else the fallback below
// the home folder (below "." without a home). No trailing '/'.
std::string xdgBaseDirectory(const char* variable, const char* fallbackUnderHome);

// $XDG_CONFIG_HOME/quillon (default ~/.config/quillon), no trailing '/'. Not created here.
std::string userConfigDirectory();

// $XDG_CACHE_HOME/quillon (default ~/.cache/quillon), no trailing '/'. Not created here.
std::string userCacheDirectory();

// $XDG_RUNTIME_DIR/quillon for files that live only while the program runs; the cache folder when
// the session names no runtime folder. Not created here.
std::string userRuntimeDirectory();

// Makes a folder and its parents with the given mode for the folders it creates; true when it exists
// afterwards.
bool makeDirectories(const std::string& path, unsigned mode);

} // namespace quillon
