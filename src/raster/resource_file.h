// Opening the engine's resource files: the name as given, then the folders beside the program, then the temp
// folder.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace quillon {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Tries, in order: the name as given (relative to the current folder); program folder + "Resource/"
// + the name's last component; program folder + "Resource/CMap/" + that component; the temporary
// folder + the name as given. Null when none opens.
FilePtr openResourceFile(const std::string& name, const char* mode);

} // namespace quillon
