#include "html/text_file.h"

namespace quillon {

bool writeTextFile(const std::string& path, std::string_view text, TextFileMode mode) {
    UniqueFile file(std::fopen(path.c_str(), mode == TextFileMode::Append ? "ab" : "wb"));
    if (!file)
        return false;
    std::string stored;
    stored.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            stored += '\r';
        stored += c;
    }
    const bool written = std::fwrite(stored.data(), 1, stored.size(), file.get()) == stored.size();
    return std::fclose(file.release()) == 0 && written;
}

std::string pathInFolder(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

} // namespace quillon
