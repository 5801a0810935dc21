// Splitting a path into drive, directory, base name and extension, the way the converter names its files.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

struct PathParts {
    std::string drive; // always empty on POSIX; kept so that drive + dir reads as the folder
    std::string dir;   // up to and including the last '/', empty when there is none
    std::string name;  // last component up to its last '.'
    std::string ext;   // from the last '.' of the last component on, empty when there is none
};

PathParts splitPath(std::string_view path);

// The folder of a path with its trailing '/': "/out/a.htm" gives "/out/", "a.htm" gives "".
std::string directoryOf(std::string_view path);

} // namespace quillon
