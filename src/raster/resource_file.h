// Opening the engine's resource files: the name as given, then the folders beside the program.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace quillon {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading, trying in order: the name as given (relative to the current
// folder); program folder + "Resource/" + the name's last component; program folder +
// "Resource/CMap/" + that component. Never the temporary folder, where anyone may plant a file.
// Null when none opens.
FilePtr openResourceFile(const std::string& name);

} // namespace quillon
