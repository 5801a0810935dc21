#include "html/bookmark_page.h"

#include "export/document_handle.h"
#include "html/html_escape.h"
#include "html/outline_file.h"
#include "html/text_file.h"
#include "platform/code_page.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace quillon {

namespace {

// A decimal integer from the leading characters of text, as far as they go; held inside int.
int leadingInteger(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

BookmarkItem parseLine(const std::string& text) {
    BookmarkItem item;
    const std::size_t tabs = text.find_first_not_of('\t');
    item.level = static_cast<int>(tabs == std::string::npos ? text.size() : tabs);
    const std::size_t mark = text.find("<>,");
    std::string title = text.substr(0, mark);
    title.erase(0, std::min(title.find_first_not_of('\t'), title.size()));
    item.title = escapeHtmlAttribute(codePageToUtf8(title));
    if (mark != std::string::npos) {
        const std::size_t start = mark + 3;
        const std::string pageText = text.substr(start, text.find(',', start) - start);
        if (!pageText.empty())
            item.page = leadingInteger(pageText);
    }
    return item;
}

// Levels as the tree can hold them: each item at most one level below the one before it. The
// outline writer never skips a level; this keeps a damaged file from naming a folder never made.
std::vector<int> treeLevels(const std::vector<BookmarkItem>& items) {
    std::vector<int> levels;
    int previous = -1;
    for (const auto& item : items) {
        previous = std::clamp(item.level, 0, previous + 1);
        levels.push_back(previous);
    }
    return levels;
}

} // namespace

int ReadOutlineFile(DocumentHandle* handle, std::vector<BookmarkItem>& items) {
    if (!isLiveHandle(handle))
        return 0;
    const PrivateOutlineFile outline(*handle->document);
    if (outline.path().empty())
        return 0;
    std::ifstream file(outline.path(), std::ios::binary);
    if (!file)
        return 0;
    const std::size_t before = items.size();
    std::string line;
    while (std::getline(file, line)) {
        std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
        if (!line.empty())
            items.push_back(parseLine(line));
    }
    return static_cast<int>(items.size() - before);
}

std::string BookmarkPageEnd(DocumentHandle* handle, const std::string& title, int first, int last) {
    // Titles end up inside script strings that the tree script turns into markup: HTML-escaped first
    // (the outline reader did that for the items), then escaped for the string, all in ASCII.
    std::string text = "root0 = gFld(\"" + escapeScriptString(escapeHtmlAttribute(title)) + "\", \"\")\n";
    std::vector<BookmarkItem> items;
    if (ReadOutlineFile(handle, items) == 0) {
        text += "root0 = gFld(\"Your pdf file doesn't contain bookmarks\", \"\")\n";
    } else {
        const std::vector<int> levels = treeLevels(items);
        const long long pageFiles = static_cast<long long>(last) - first + 1;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Page files are numbered from 1 at the first converted page; 0 stands for a page outside
            // the converted range, which has no page file.
            const long long target = static_cast<long long>(items[i].page) - first + 1;
            const long long link = target > 0 && target <= pageFiles ? target : 0;
            const int level = levels[i];
            const std::string name = escapeScriptString(items[i].title);
            if (i + 1 < items.size() && levels[i + 1] > level)
                text += "root" + std::to_string(level + 1) + " = insFld(root" + std::to_string(level) +
                        ", gFld(\"" + name + "\", \"" + std::to_string(link) + "\"))\n";
            else
                text += "insDoc(root" + std::to_string(level) + ", gLnk(2,\"" + name + "\", \"" +
                        std::to_string(link) + "\"))\n";
        }
    }
    text += "</script><script>initializeDocument()</script></head>\n"
            "<body bgcolor=white  style=\"border-right: 2 solid #CCCCCC\">\n</body>\n</html>";
    return text;
}

void WriteBookmarkPageEnd(const std::string& outputFolder, const std::string& end) {
    writeTextFile(pathInFolder(outputFolder, "pg_bmark.htm"), end, TextFileMode::Append);
}

} // namespace quillon
