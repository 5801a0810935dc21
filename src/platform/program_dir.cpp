#include "platform/program_dir.h"

#include "platform/path_split.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

namespace quillon {

namespace {

std::string withTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string moduleFileName() {
    Dl_info info{};
    // dladdr names the shared object for code inside libquillon.so; for code linked
    // into the executable it gives only what argv[0] said, so ask the kernel instead.
    if (dladdr(reinterpret_cast<void*>(&moduleFileName), &info) != 0 && info.dli_fname &&
        info.dli_fname[0] == '/') {
        char resolved[PATH_MAX];
        if (realpath(info.dli_fname, resolved))
            return resolved;
        return info.dli_fname;
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

} // namespace

std::string programDirectory() {
    if (const char* home = std::getenv("QUILLON_HOME"); home && *home)
        return withTrailingSlash(home);
    // The module stays where it was loaded from; asking the system again for every file beside
    // the program (config.ini is read for every glyph) would cost more than the reading itself.
    static const std::string module = moduleFileName();
    const PathParts parts = splitPath(module);
    return withTrailingSlash(parts.drive + parts.dir);
}

std::string programFile(const std::string& name) {
    return programDirectory() + name;
}

} // namespace quillon
