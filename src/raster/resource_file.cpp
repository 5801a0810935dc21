#include "raster/resource_file.h"

#include "platform/path_split.h"
#include "platform/program_dir.h"
#include "platform/safe_files.h"

namespace quillon {

FilePtr openResourceFile(const std::string& name) {
    if (name.empty())
        return nullptr;
    const PathParts parts = splitPath(name);
    const std::string fileName = parts.name + parts.ext;
    const std::string programDir = programDirectory();
    const std::string candidates[] = {
        name,
        programDir + "Resource/" + fileName,
        programDir + "Resource/CMap/" + fileName,
    };
    for (const auto& candidate : candidates) {
        // Resource files are regular files: fopen would "open" a folder of the same name, and a
        // FIFO would hang the program.
        if (FilePtr file{openRegularFileForReading(candidate)})
            return file;
    }
    return nullptr;
}

} // namespace quillon
