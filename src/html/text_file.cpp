#include "html/text_file.h"

#include "platform/safe_files.h"

#include <algorithm>

namespace quillon {

bool writeTextFile(const std::string& path, std::string_view text, TextFileMode mode) {
    std::string stored;
    stored.reserve(text.size() + text.size() / 16);
    // Line by line: a page's text is tens of kilobytes, and appending it a character at a time took
    // as long as laying it out.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        stored.append(text, start, end - start);
        if (end == text.size())
            break;
        stored += "\r\n";
        start = end + 1;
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
