#include "html/site_pages.h"

#include "html/html_escape.h"
#include "html/text_file.h"
#include "platform/file_operations.h"
#include "platform/program_dir.h"
#include "settings/settings.h"

#include <algorithm>
#include <string_view>

namespace quillon {

namespace {

// "pg_" and at least four digits: the names page files get, pg_%04d.htm.
bool isPageFileName(const std::string& name) {
    const std::string_view digits = std::string_view(name).substr(3, name.size() - 3 - 4);
    return digits.size() >= 4 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Titles, keywords and the address come from file names and the settings, both UTF-8; they are
// escaped, because a file name is outside input as much as the PDF inside it.
std::string frameTitle(const std::string& fileTitle) {
    const bool useSetting = settings::read(settings::PageTitleType) == 1;
    return pageText(useSetting ? settings::read(settings::PageTitle) : fileTitle);
}

std::string keywordsMeta() {
    const std::string keywords = settings::read(settings::PageKeywords);
    if (keywords.empty())
        return {};
    return "\n<meta name=\"keywords\" content=\"" + pageAttribute(keywords) + "\">\n";
}

} // namespace

void WriteFramesetIndex(const std::string& outputFolder, const std::string& title, int first, int last) {
    // Page files are numbered from 1 whatever page of the PDF the conversion starts at, so the
    // script variables and the content frame speak of page files, not of PDF pages.
    const long long pageFiles = static_cast<long long>(last) - first + 1;
    std::string text = "<html><head>" + charsetMeta() + "<title>" + frameTitle(title) + "</title>" +
                       keywordsMeta() +
                       "<script language=\"javascript\">\n"
                       "var firstpage = 1;\n"
                       "var lastpage = " +
                       std::to_string(pageFiles) + ";\n";
    // Frames of a site opened from disk cannot read these variables; they ask for them by message.
    text +=
        "window.addEventListener(\"message\", function (event) { if (event.source && event.data && "
        "event.data.quillonAsk === \"range\") event.source.postMessage({ quillonRange: [firstpage, lastpage] "
        "}, \"*\"); });\n";
    text += "</script></head>\n"
            "<frameset rows=\"30,*\" framespacing=\"1\" border=\"0\" frameborder=\"0\">\n"
            "    <frame name=\"ltop\" scrolling=\"no\" target=\"lbottom\" src=\"pg_nav.htm\">\n"
            "    <frameset name = \"leftpane\" cols=\"150,*\">\n"
            "\t<frame name=\"lbottom\" target=\"contents\" src=\"pg_index.htm\">\n"
            "\t<frame name=\"contents\" src=\"pg_0001.htm\">\n"
            "    </frameset>\n"
            "  <noframes>\n"
            "  <body>\n"
            "  \t<p>This page uses frames, but your browser doesn't support them.</p>\n"
            "  </body>\n"
            "  </noframes>\n"
            "</frameset></html>\n";
    writeTextFile(pathInFolder(outputFolder, "index.htm"), text, TextFileMode::Replace);
}

void AppendHomeLink(const std::string& outputFolder) {
    if (!settings::read(settings::HomepageUrlEnabled))
        return;
    const std::string address = settings::read(settings::HomepageUrl);
    if (address.empty() || isScriptUri(address))
        return;
    // The page list's head comes with the support files and declares UTF-8: what is added to it
    // stays in ASCII, whatever the code page.
    const std::string text = "<html><body><table><tr><td><img src=\"pg_page.gif\"><a href=\"" +
                             asciiAttribute(address) +
                             "\"target=\"_top\">Home</a></td></tr></table></body></html>";
    writeTextFile(pathInFolder(outputFolder, "pg_index.htm"), text, TextFileMode::Append);
}

std::vector<std::string> PageSiteFiles(const std::string& outputFolder) {
    std::vector<std::string> names = matchingFiles(programDirectory(), "pg_*.htm");
    for (const std::string& name : matchingFiles(outputFolder, "pg_*.htm"))
        if (isPageFileName(name) && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

} // namespace quillon
