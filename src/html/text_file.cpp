#include "html/text_file.h"

#include "platform/safe_files.h"

namespace quillon {

bool writeTextFile(const std::string& path, std::string_view text, TextFileMode mode) {
    std::string stored;
    stored.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            stored += '\r';
        stored += c;
    }
    return mode == TextFileMode::Append ? appendToFile(path, stored) : replaceFileWith(path, stored);
}

std::string pathInFolder(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

} // namespace quillon
