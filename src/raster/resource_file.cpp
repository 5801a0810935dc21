#include "raster/resource_file.h"

#include "platform/path_split.h"
#include "platform/program_dir.h"

#include <sys/stat.h>

#include <cstdlib>

namespace quillon {

namespace {

// Resource files are regular files; fopen would happily "open" a folder of the same name.
FilePtr openRegularFile(const std::string& path, const char* mode) {
    FilePtr file(std::fopen(path.c_str(), mode));
    struct stat st {};
    if (file && (fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)))
        file.reset();
    return file;
}

std::string temporaryDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

} // namespace

FilePtr openResourceFile(const std::string& name, const char* mode) {
    if (name.empty())
        return nullptr;
    const PathParts parts = splitPath(name);
    const std::string fileName = parts.name + parts.ext;
    const std::string programDir = programDirectory();
    const std::string candidates[] = {
        name,
        programDir + "Resource/" + fileName,
        programDir + "Resource/CMap/" + fileName,
        temporaryDirectory() + name,
    };
    for (const auto& candidate : candidates) {
        if (auto file = openRegularFile(candidate, mode))
            return file;
    }
    return nullptr;
}

} // namespace quillon
