/*
 * Splits a path at its last '/' and then at the last '.' of the part after it, so a dot inside a
 * folder name never starts the extension.
 */
#include "platform/path_split.h"

namespace quillon {

PathParts splitPath(std::string_view path) {
    PathParts parts;
    const auto slash = path.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (slash != std::string_view::npos)
        parts.dir = std::string(path.substr(0, slash + 1));
    // A dot at the start of the name counts too: ".bashrc" gives an empty name and ext ".bashrc",
    // and "a.tar.gz" gives "a.tar" and ".gz".
    const auto dot = file.rfind('.');
    if (dot == std::string_view::npos) {
        parts.name = std::string(file);
    } else {
        parts.name = std::string(file.substr(0, dot));
        parts.ext = std::string(file.substr(dot));
    }
    return parts;
}

std::string directoryOf(std::string_view path) {
    const PathParts parts = splitPath(path);
    return parts.drive + parts.dir;
}

} // namespace quillon
