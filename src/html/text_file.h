// Writing the site's text files in text mode (every line feed stored as carriage return and line feed).
#pragma once

#include "raster/resource_file.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {

// An open C file that closes itself when it goes out of scope.
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

enum class TextFileMode { Replace, Append };

// Writes text to path, each '\n' as "\r\n". A link planted at path is never written through (see
// safe_files.h). False when the file cannot be opened or written. The carriage returns go into text
// itself: a page of tens of thousands of glyphs is megabytes that a copy would hold twice.
bool writeTextFile(const std::string& path, std::string text, TextFileMode mode);

// folder + "/" + name, with the separator only when folder does not already end in one.
std::string pathInFolder(const std::string& folder, std::string_view name);

} // namespace quillon
