#include "html/text_file.h"

#include "platform/safe_files.h"

#include <algorithm>
#include <cstring>

namespace quillon {

bool writeTextFile(const std::string& path, std::string text, TextFileMode mode) {
    const std::size_t lineFeeds = std::size_t(std::count(text.begin(), text.end(), '\n'));
    if (lineFeeds > 0) {
        // From the end backwards, each stretch moved once to where the carriage returns before it
        // leave it: a page's text is tens of kilobytes, and inserting them one by one took as long
        // as laying it out.
        std::size_t end = text.size();
        text.resize(end + lineFeeds);
        for (std::size_t shift = lineFeeds; shift > 0; --shift) {
            const std::size_t lineFeed = text.rfind('\n', end - 1);
            std::memmove(&text[lineFeed + shift], &text[lineFeed], end - lineFeed);
            text[lineFeed + shift - 1] = '\r';
            end = lineFeed;
        }
    }
    return mode == TextFileMode::Append ? appendToFile(path, text) : replaceFileWith(path, text);
}

std::string pathInFolder(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

} // namespace quillon
