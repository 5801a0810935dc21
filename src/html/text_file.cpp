#include "html/text_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillon {

namespace {

// What a page's text may hold before it goes to the file it replaces.
constexpr std::size_t kSpilledFrom = std::size_t(1) << 20;

// Writes text to file with a carriage return before every line feed.
void writeLines(std::FILE* file, std::string_view text) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lineFeed = std::min(text.find('\n', start), text.size());
        std::fwrite(text.data() + start, 1, lineFeed - start, file);
        if (lineFeed == text.size())
            break;
        std::fwrite("\r\n", 1, 2, file);
        start = lineFeed + 1;
    }
}

// Stores every '\n' of text as "\r\n" in place.
void addCarriageReturns(std::string& text) {
    const std::size_t lineFeeds = std::size_t(std::count(text.begin(), text.end(), '\n'));
    if (lineFeeds == 0)
        return;
    // From the end backwards, each stretch moved once to where the carriage returns before it
    // leave it: a page's text is tens of kilobytes, and inserting them one by one took as long as
    // laying it out.
    std::size_t end = text.size();
    text.resize(end + lineFeeds);
    for (std::size_t shift = lineFeeds; shift > 0; --shift) {
        const std::size_t lineFeed = text.rfind('\n', end - 1);
        std::memmove(&text[lineFeed + shift], &text[lineFeed], end - lineFeed);
        text[lineFeed + shift - 1] = '\r';
        end = lineFeed;
    }
}

} // namespace

TextFileWriter::TextFileWriter(std::string path, TextFileMode mode) : m_path(std::move(path)) {
    if (mode == TextFileMode::Replace)
        m_file.emplace(m_path);
}

void TextFileWriter::spill() {
    if (!m_file || m_text.size() < kSpilledFrom)
        return;
    if (m_file->file())
        writeLines(m_file->file(), m_text);
    m_text.clear();
}

bool TextFileWriter::finish() {
    if (!m_file) {
        addCarriageReturns(m_text);
        return appendToFile(m_path, m_text);
    }
    if (!m_file->file())
        return false;
    writeLines(m_file->file(), m_text);
    m_text.clear();
    return m_file->commit();
}

bool writeTextFile(const std::string& path, std::string text, TextFileMode mode) {
    TextFileWriter writer(path, mode);
    writer.text() = std::move(text);
    return writer.finish();
}

std::string pathInFolder(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

} // namespace quillon
