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

// The installation folder a module folder belongs to, when it is one of the folders an installation
// puts modules in; empty otherwise.
std::string installPrefixOf(std::string moduleDirectory) {
    while (moduleDirectory.size() > 1 && moduleDirectory.back() == '/')
        moduleDirectory.pop_back();
    // The helper programs (the window program among them) are modules of the installation too.
    for (const std::string moduleFolder :
         {QUILLON_INSTALL_BINDIR, QUILLON_INSTALL_LIBDIR, QUILLON_INSTALL_LIBEXECDIR "/quillon"}) {
        const std::string suffix = "/" + moduleFolder;
        if (moduleDirectory.size() > suffix.size() && moduleDirectory.ends_with(suffix))
            return moduleDirectory.substr(0, moduleDirectory.size() - suffix.size() + 1);
    }
    return {};
}

// Asking the system for the module's file again for every file beside the program (config.ini is
// read for every glyph) would cost more than the reading itself; the module does not move.
const ProgramLayout& moduleLayout() {
    static const ProgramLayout layout = [] {
        const PathParts parts = splitPath(moduleFileName());
        return programLayoutOf(parts.drive + parts.dir);
    }();
    return layout;
}

} // namespace

ProgramLayout programLayoutOf(const std::string& moduleDirectory) {
    if (const std::string prefix = installPrefixOf(moduleDirectory); !prefix.empty()) {
        const std::string data = prefix + QUILLON_INSTALL_DATADIR "/quillon/";
        std::error_code ec;
        if (std::filesystem::is_directory(data, ec))
            return {data, prefix + QUILLON_INSTALL_LIBEXECDIR "/quillon/"};
    }
    const std::string folder = withTrailingSlash(moduleDirectory);
    return {folder, folder};
}

std::string programDirectory() {
    if (const char* home = std::getenv("QUILLON_HOME"); home && *home)
        return withTrailingSlash(home);
    return moduleLayout().dataDirectory;
}

std::string programFile(const std::string& name) {
    return programDirectory() + name;
}

std::string helperProgramFile(const std::string& name) {
    if (const char* home = std::getenv("QUILLON_HOME"); home && *home)
        return withTrailingSlash(home) + name;
    return moduleLayout().helperDirectory + name;
}

} // namespace quillon
