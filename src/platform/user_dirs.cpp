#include "platform/user_dirs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace quillon {

std::string xdgBaseDirectory(const char* variable, const char* fallbackUnderHome) {
    // The XDG rules ignore relative values: they would depend on the current folder.
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + fallbackUnderHome;
}

std::string userConfigDirectory() {
    return xdgBaseDirectory("XDG_CONFIG_HOME", ".config") + "/quillon";
}

std::string userCacheDirectory() {
    return xdgBaseDirectory("XDG_CACHE_HOME", ".cache") + "/quillon";
}

std::string userRuntimeDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && runtime[0] == '/' ? std::string(runtime) + "/quillon" : userCacheDirectory();
}

bool makeDirectories(const std::string& path, unsigned mode) {
    if (path.empty())
        return false;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true; // the usual case: one call rather than one for every folder on the way
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        const std::string prefix = path.substr(0, pos);
        if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace quillon
