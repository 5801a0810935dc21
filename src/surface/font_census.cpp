#include "surface/font_census.h"

#include "platform/safe_files.h"
#include "platform/user_dirs.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace quillon {

namespace {

// The variables that decide which configuration, font and cache folders fontconfig reads. The XDG
// folders are not among them: what fontconfig would read there is checked where they point now (see
// userPaths), so that a run with a profile folder of its own still finds the kept lists.
constexpr const char* kFileEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
                                            "HOME"};
// The variables fontconfig takes the default language from, which a match prefers faces for.
constexpr const char* kLanguageEnvironment[] = {"FC_LANG", "LC_ALL", "LC_CTYPE", "LANG"};

// How a kept list starts and what else it depends on.
struct Kind {
    const char* format;
    const char* linesStart;
    bool languageMatters;
};

Kind kindOf(FontFacts facts) {
    switch (facts) {
    case FontFacts::Families:
        return {"quillon font families 2", "families", false};
    case FontFacts::Matches:
        return {"quillon font matches 2", "matches", true};
    }
    return {"", "", true};
}

std::vector<const char*> environmentOf(const Kind& kind) {
    std::vector<const char*> names(std::begin(kFileEnvironment), std::end(kFileEnvironment));
    if (kind.languageMatters)
        names.insert(names.end(), std::begin(kLanguageEnvironment), std::end(kLanguageEnvironment));
    return names;
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string("=") + value : std::string(" unset");
}

// What a path is now, as far as a change of it matters: "-" when there is nothing there.
std::string pathState(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "-";
    return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) +
           ':' + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
}

struct StrListDeleter {
    void operator()(FcStrList* list) const { FcStrListDone(list); }
};

void appendPaths(FcStrList* list, std::vector<std::string>& paths) {
    const std::unique_ptr<FcStrList, StrListDeleter> owned(list);
    if (!list)
        return;
    while (const FcChar8* path = FcStrListNext(list))
        paths.emplace_back(reinterpret_cast<const char*>(path));
}

bool oneLine(const std::string& text) {
    return text.find('\n') == std::string::npos;
}

std::string versionLine() {
    return "fontconfig " + std::to_string(FcGetVersion());
}

// The file's lines; empty when it cannot be read.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    const std::optional<std::string> text = readRegularFile(path);
    if (!text)
        return lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text->find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text->substr(start, end - start));
    return lines;
}

// Where a font or a configuration file may appear without any folder fontconfig read changing:
// the folders and files of the usual configuration that did not exist when the list was made.
std::vector<std::string> possiblePaths() {
    std::vector<std::string> paths = {"/etc/fonts/local.conf", "/usr/share/fonts", "/usr/local/share/fonts"};
    const char* home = std::getenv("HOME");
    for (const char* name : {"/.fonts", "/.fonts.conf", "/.fonts.conf.d"})
        paths.push_back(std::string(home && *home ? home : ".") + name);
    return paths;
}

// The user's font folder and configuration as the XDG variables place them now, in a fixed order.
std::vector<std::string> userPaths() {
    std::vector<std::string> paths = {xdgBaseDirectory("XDG_DATA_HOME", ".local/share") + "/fonts"};
    const std::string config = xdgBaseDirectory("XDG_CONFIG_HOME", ".config") + "/fontconfig";
    for (const char* name : {"", "/fonts.conf", "/conf.d"})
        paths.push_back(config + name);
    return paths;
}

// A user path as fontconfig finds it: absent wherever it would be, or this path in this state.
std::string userPathLine(const std::string& path) {
    const std::string state = pathState(path);
    return state == "-" ? std::string("user -") : "user " + state + ' ' + path;
}

} // namespace

std::string FontFactsCacheFile(FontFacts facts) {
    const std::string folder = userCacheDirectory();
    // Without a home the folder would be relative: nothing is kept in the current folder.
    if (!folder.starts_with('/'))
        return std::string();
    return folder + (facts == FontFacts::Families ? "/font-families" : "/font-matches");
}

std::optional<std::vector<std::string>> CachedFontFacts(FontFacts facts, const std::string& cacheFile) {
    if (cacheFile.empty())
        return std::nullopt;
    const Kind kind = kindOf(facts);
    const std::vector<std::string> lines = readLines(cacheFile);
    if (lines.size() < 2 || lines[0] != kind.format || lines[1] != versionLine())
        return std::nullopt;
    std::size_t line = 2;
    for (const char* name : environmentOf(kind)) {
        if (line >= lines.size() || lines[line] != std::string("env ") + name + environmentValue(name))
            return std::nullopt;
        ++line;
    }
    for (const std::string& path : userPaths()) {
        if (line >= lines.size() || lines[line] != userPathLine(path))
            return std::nullopt;
        ++line;
    }
    // "path STATE NAME": the state has no blanks, the name may have some.
    for (; line < lines.size() && lines[line] != kind.linesStart; ++line) {
        const std::string& entry = lines[line];
        const std::size_t blank = entry.find(' ', 5);
        if (entry.compare(0, 5, "path ") != 0 || blank == std::string::npos ||
            entry.compare(5, blank - 5, pathState(entry.substr(blank + 1))) != 0)
            return std::nullopt;
    }
    if (line >= lines.size())
        return std::nullopt; // cut short
    return std::vector<std::string>(lines.begin() + std::ptrdiff_t(line) + 1, lines.end());
}

void StoreFontFacts(FontFacts facts, const std::string& cacheFile, FcConfig* config,
                    const std::vector<std::string>& lines) {
    if (cacheFile.empty())
        return;
    const Kind kind = kindOf(facts);
    std::vector<std::string> paths = possiblePaths();
    const std::vector<std::string> user = userPaths();
    appendPaths(FcConfigGetConfigFiles(config), paths);
    appendPaths(FcConfigGetConfigDirs(config), paths);
    appendPaths(FcConfigGetFontDirs(config), paths);
    appendPaths(FcConfigGetCacheDirs(config), paths);
    std::string text = std::string(kind.format) + '\n' + versionLine() + '\n';
    for (const char* name : environmentOf(kind)) {
        const std::string value = environmentValue(name);
        if (!oneLine(value))
            return;
        text += std::string("env ") + name + value + '\n';
    }
    for (const std::string& path : user) {
        if (!oneLine(path))
            return;
        text += userPathLine(path) + '\n';
    }
    for (const std::string& path : paths) {
        if (!oneLine(path))
            return;
        text += "path " + pathState(path) + ' ' + path + '\n';
    }
    text += std::string(kind.linesStart) + '\n';
    for (const std::string& line : lines) {
        if (!oneLine(line))
            return;
        text += line + '\n';
    }
    const std::size_t slash = cacheFile.rfind('/');
    if (slash != std::string::npos && slash > 0)
        makeDirectories(cacheFile.substr(0, slash), 0700);
    replaceFileWith(cacheFile, text);
}

} // namespace quillon
