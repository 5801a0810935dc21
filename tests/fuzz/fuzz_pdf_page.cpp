// PDF bytes as the converter meets them: open the document, record its first page, write that
// page's HTML with its picture and links, and its bookmark page. Besides crashes, it stops at any
// markup that PDF content added to the written pages.
#include "fuzz_env.h"

#include "export/images_as_drawn.h"
#include "html/bookmark_page.h"
#include "quillon/quillon.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using quillon::fuzz::scratchFolder;

std::string lowerCaseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string lower = text.str();
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The page writer's own script elements (errors, scrolling, text fitting, zoom, frame messages)
// are at most five; PDF text must never add one.
constexpr std::size_t kPageScripts = 5;

// Whether an attribute of the page's tags has a value that starts with "javascript:" (quoted or
// not, after blanks): such an address would run. PDF text stands between the tags with its angle
// brackets escaped, and may say "javascript:" anywhere, as may an address in the middle of its value.
bool scriptAddress(const std::string& page) {
    const auto blank = [&](std::size_t at) { return static_cast<unsigned char>(page[at]) <= ' '; };
    bool inside = false;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] == '<' || page[i] == '>') {
            inside = page[i] == '<';
            continue;
        }
        if (!inside || page[i] != '=')
            continue;
        std::size_t value = i + 1;
        while (value < page.size() && blank(value))
            ++value;
        const char quote =
            value < page.size() && (page[value] == '"' || page[value] == '\'') ? page[value] : 0;
        if (quote)
            ++value;
        while (value < page.size() && blank(value))
            ++value;
        if (page.compare(value, 11, "javascript:") == 0)
            return true;
        // On past the value: an equals sign inside it is not an attribute's.
        while (value < page.size() && (quote ? page[value] != quote : !blank(value) && page[value] != '>'))
            ++value;
        i = quote ? value : value - 1;
    }
    return false;
}

void checkPage(const std::string& path) {
    const std::string page = lowerCaseFile(path);
    if (occurrences(page, "<script") > kPageScripts || scriptAddress(page))
        std::abort();
}

// The bookmark page starts as an open script element; what is appended closes it, opens one more
// and closes that: titles must not add any.
void checkBookmarkPage(const std::string& path) {
    const std::string page = lowerCaseFile(path);
    if (occurrences(page, "<script") != 2 || occurrences(page, "</script") != 2)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string pdf = quillon::fuzz::writeScratchFile("input.pdf", data, size);
    const std::string site = scratchFolder() + "/site";
    std::filesystem::create_directories(site);
    DocumentHandle* handle = PDF_Open(pdf.c_str(), nullptr, nullptr, 36);
    if (!handle)
        return 0;
    quillon::KeepImagesAsDrawn(handle); // as the converter draws its pages
    const int pages = PDF_GetPageCount(handle);
    if (pages >= 1) {
        if (PageObject* page = PDF_GetPageObject(handle, 1)) {
            PageLinkList* links = PDF_GetPageHtmLink(handle, 1);
            if (PDF_ConvertToHtmlFile(page, links, (site + "/pg_0001.htm").c_str()) == 1)
                checkPage(site + "/pg_0001.htm");
            PDF_DestroyHtmLink(links);
            PDF_DestroyPageObject(page);
        }
        std::ofstream(site + "/pg_bmark.htm", std::ios::binary | std::ios::trunc) << "<script>\n";
        quillon::WriteBookmarkPageEnd(site, quillon::BookmarkPageEnd(handle, "input", 1, pages));
        checkBookmarkPage(site + "/pg_bmark.htm");
    }
    PDF_Close(handle);
    return 0;
}
