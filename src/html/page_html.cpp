#include "html/page_html.h"

#include "html/font_classes.h"
#include "html/format.h"
#include "html/html_escape.h"
#include "html/text_blocks.h"
#include "html/text_file.h"
#include "platform/code_page.h"
#include "platform/path_split.h"
#include "settings/settings.h"
#include "surface/page_object.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon {

namespace {

// Keeps the script's historic form: browsers ignore errors of the page's own scripts this way.
constexpr std::string_view kErrorScript = "<script language=\"javascript\"> \n"
                                          "<!-- hide \n"
                                          "function killerrors() { \n"
                                          "return true; \n"
                                          "} \n"
                                          "window.onerror = killerrors; \n"
                                          "// --> \n"
                                          "</script>\n";

// A double click scrolls the page down a pixel every 10 ms; a click or the end of the page stops it.
constexpr std::string_view kScrollScript = "\n"
                                           "<script language=\"JavaScript\">\n"
                                           "var currentpos,timer; \n"
                                           "function initialize() \n"
                                           "{ \n"
                                           "timer=setInterval(\"scrollwindow()\",10);\n"
                                           "} \n"
                                           "function sc(){\n"
                                           "clearInterval(timer); \n"
                                           "}\n"
                                           "function scrollwindow() \n"
                                           "{ \n"
                                           "currentpos=document.body.scrollTop; \n"
                                           "window.scroll(0,++currentpos); \n"
                                           "if (currentpos != document.body.scrollTop) \n"
                                           "sc();\n"
                                           "} \n"
                                           "document.onmousedown=sc\n"
                                           "document.ondblclick=initialize\n"
                                           "</script>\n";

// The zoom the navigation bar keeps, applied to the page.
constexpr std::string_view kZoomScript = "<script language=\"javascript\">\n"
                                         "\t\t\tvar currentZoom = parent.ltop.currentZoom;\n"
                                         "\t\t\tif(currentZoom != undefined)\n"
                                         "\t\t\t\tdocument.body.style.zoom=currentZoom/100;\n"
                                         "\t\t\t</script>\n";

// Frames of pages opened from disk are foreign to each other: the browser refuses the zoom script's
// read of the navigation bar, and a frame cannot see which page another one shows. Messages still
// pass between them, so a framed page tells its sibling frames which page file it is (at once, and
// whenever one asks) and takes the zoom the navigation bar sends back. Only sibling frames are
// heard, and only a number within sensible bounds becomes the zoom.
constexpr std::string_view kFrameMessageScript =
    "<script>\n"
    "(function () {\n"
    "\tif (parent === window) return;\n"
    "\tvar number = /pg_(\\d+)\\.htm$/i.exec(location.pathname), shown = { quillonShown: number ? "
    "parseInt(number[1], 10) : 0 };\n"
    "\twindow.addEventListener(\"message\", function (event) {\n"
    "\t\tvar data = event.data, zoom = data && data.quillonZoom;\n"
    "\t\tif (!data || !event.source || event.source === window || event.source.parent !== parent) return;\n"
    "\t\tif (data.quillonAsk === \"shown\") event.source.postMessage(shown, \"*\");\n"
    "\t\telse if (typeof zoom === \"number\" && zoom >= 10 && zoom <= 1000) document.body.style.zoom = zoom "
    "/ "
    "100;\n"
    "\t});\n"
    "\tfor (var i = 0; i < parent.frames.length; i++) if (parent.frames[i] !== window) "
    "parent.frames[i].postMessage(shown, \"*\");\n"
    "})();\n"
    "</script>\n";

// The picture holds everything else; from here on the page is its text.
void keepOnlyText(PageObject& page) {
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < page.elementCount; ++i) {
        PageElement* element = page.elements[i];
        if (element->kind == ELEMENT_TEXT && element->text)
            page.elements[kept++] = element;
        else
            FreeElement(element);
    }
    page.elementCount = kept;
}

// The leading decimal number of text as the C library reads one: blanks, a sign, digits; 0 when
// there are none, held within the range of int.
int leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t(INT32_MAX) + 1);
    value = negative ? -value : value;
    return int(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The name of a page's file without extension, and in one page the name of the place where it begins.
std::string pageAnchor(int page) {
    return format("pg_%04d", page);
}

std::string withoutAll(std::string text, std::string_view what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

// Where a link leads: a page of this site for a go-to link (in one page, the place where that page
// begins), the bare address for a URI, anything else as the link names it. None for an address that
// would run script.
std::optional<std::string> linkTarget(std::string_view target, const std::string& pageExtension,
                                      bool onePage) {
    std::string href;
    if (target.starts_with("actionGoTo:")) {
        const int page = leadingInteger(withoutAll(std::string(target), "actionGoTo:"));
        href = onePage ? "#" + pageAnchor(page) : pageAnchor(page) + pageExtension;
    } else if (target.starts_with("actionURI:")) {
        href = withoutAll(std::string(target), "actionURI:");
    } else {
        href = target;
    }
    if (isScriptUri(href))
        return std::nullopt;
    return href;
}

// A link of the page as it is written: its escaped address and its rectangle on the page.
struct WrittenLink {
    std::string href;
    const PageLink* link;
};

std::vector<WrittenLink> writtenLinks(const PageLinkList* links, const std::string& htmlPath, bool onePage) {
    std::vector<WrittenLink> written;
    if (!links || !links->links)
        return written;
    const std::string pageExtension = utf8ToCodePage(splitPath(htmlPath).ext);
    for (std::int32_t i = 0; i < links->count; ++i) {
        const PageLink& link = links->links[i];
        if (const auto href = linkTarget(link.target ? link.target : "", pageExtension, onePage))
            written.push_back({escapeHtmlAttribute(*href), &link});
    }
    return written;
}

std::string pictureBlock(const PageObject& page, const std::vector<WrittenLink>& links,
                         const std::string& picturePath, const PageWriting& writing) {
    const int pageTop = writing.pageTop;
    const PathParts picture = splitPath(picturePath);
    const std::string source = pageAttribute(picture.name + picture.ext);
    if (links.empty() || writing.onePage)
        return format("<div style=\"position:absolute;top:%d;left:0\"><img width=\"%d\" height=\"%d\" src=\"",
                      pageTop, page.width, page.height) +
               source + "\"></div>\n";
    std::string areas;
    for (const WrittenLink& written : links) {
        const PageLink& link = *written.link;
        areas += "<area href=\"" + written.href + "\" shape=\"rect\" coords=\"" +
                 format("%d,%lld,%d,%lld", link.left, (long long)link.top + pageTop, link.right,
                        (long long)link.bottom + pageTop) +
                 "\">\n";
    }
    return format("<div style=\"position:absolute;top:%d;left:0\"><map name=\"FPMap0\">\n", pageTop) + areas +
           "</map>\n" + format("<img width=\"%d\" height=\"%d\" src=\"", page.width, page.height) + source +
           "\" usemap=\"#FPMap0\"></div>\n";
}

// The text lies above the picture and would take every click on a link's words, the place people
// click: each link gets an anchor of its size above the text. The text elsewhere stays selectable.
std::string linkAnchors(const std::vector<WrittenLink>& links, int pageTop) {
    std::string out;
    for (const WrittenLink& written : links) {
        const PageLink& link = *written.link;
        if (link.right <= link.left || link.bottom <= link.top)
            continue;
        out += "<a href=\"" + written.href + "\" style=\"" +
               format("position:absolute;top:%lld;left:%d;width:%lldpx;height:%lldpx",
                      (long long)link.top + pageTop, link.left, (long long)link.right - link.left,
                      (long long)link.bottom - link.top) +
               "\"></a>\n";
    }
    return out;
}

} // namespace

bool WritePageHtml(PageObject& page, const PageLinkList* links, const std::string& htmlPath,
                   const std::string& picturePath, PageWriting& writing) {
    if (!writing.onePage)
        writing.fontClasses.clear();
    keepOnlyText(page);
    for (std::int32_t i = 0; i < page.elementCount; ++i)
        if (page.elements[i]->text->angle == 0)
            AddFontClass(writing.fontClasses, *page.elements[i]->text);

    const int background = settings::read(settings::BackgroundColor);
    const bool fitWidths = settings::read(settings::FitTextWidth);
    // In one page, every page is appended to the one file.
    const PathParts parts = splitPath(htmlPath);
    TextFileWriter file(writing.onePage ? parts.drive + parts.dir + "index.htm" : htmlPath,
                        writing.onePage ? TextFileMode::Append : TextFileMode::Replace);
    std::string& html = file.text();
    html += "<html>\n<head>\n" + charsetMeta() + "<title>" + pageText(parts.name) + "</title>\n\n";
    html += kErrorScript;
    html += "<style type=\"text/css\">\n<!--\n";
    for (std::size_t i = 0; i < writing.fontClasses.size(); ++i)
        html += FontClassStyle(int(i), writing.fontClasses[i], fitWidths);
    if (fitWidths)
        html += ".fit{display:inline-block;white-space:pre;}\n";
    html += format(
        "-->\n</style>\n</head>\n<body vlink=\"#FFFFFF\" link=\"#FFFFFF\" bgcolor=\"#%02x%02x%02x\">\n",
        background & 0xFF, background >> 8 & 0xFF, background >> 16 & 0xFF);
    html += kScrollScript;
    // In one page, links to a page lead to the place where it begins.
    if (writing.onePage)
        html += format("<a id=\"%s\" style=\"position:absolute;top:%d;left:0\"></a>\n",
                       pageAnchor(page.pageNumber).c_str(), writing.pageTop);
    const std::vector<WrittenLink> written = writtenLinks(links, htmlPath, writing.onePage);
    if (!writing.onePage || !settings::read(settings::RemovePics))
        html += pictureBlock(page, written, picturePath, writing);
    AppendTextBlocks(file, page, writing.fontClasses, writing.pageTop, settings::read(settings::CheckSpaces),
                     settings::read(settings::CharSpaces), fitWidths);
    html += linkAnchors(written, writing.pageTop);
    if (fitWidths)
        html += FitScript();
    if (!writing.onePage) {
        html += kZoomScript;
        html += kFrameMessageScript;
    }
    html += "</body>\n</html>";
    return file.finish();
}

} // namespace quillon
