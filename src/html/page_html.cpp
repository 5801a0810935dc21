#include "html/page_html.h"

#include "html/font_classes.h"
#include "html/html_escape.h"
#include "html/text_file.h"
#include "platform/code_page.h"
#include "platform/path_split.h"
#include "settings/settings.h"
#include "surface/page_object.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace quillon {

int g_pageTop = 0;
bool g_bOneHtmlPage = false;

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

template <typename... Args> std::string format(const char* pattern, Args... args) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return std::string(buffer, std::size_t(std::clamp(n, 0, int(sizeof buffer) - 1)));
}

void freeElement(PageElement* element) {
    switch (element->kind) {
    case ELEMENT_TEXT:
        FreeTextRun(element->text);
        break;
    case ELEMENT_IMAGE:
        FreeImageElement(element->image);
        break;
    case ELEMENT_LINE:
        std::free(element->line);
        break;
    case ELEMENT_POLYGON:
        FreePolygonElement(element->polygon);
        break;
    case ELEMENT_CLIP:
        FreeClipElement(element->clip);
        break;
    default:
        break;
    }
    std::free(element);
}

// The picture holds everything else; from here on the page is its text.
void keepOnlyText(PageObject& page) {
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < page.elementCount; ++i) {
        PageElement* element = page.elements[i];
        if (element->kind == ELEMENT_TEXT && element->text)
            page.elements[kept++] = element;
        else
            freeElement(element);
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

std::string withoutAll(std::string text, std::string_view what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

// The address an area leads to: a page of this site for a go-to link, the bare address for a URI,
// anything else as the link names it. None for an address that would run script.
std::optional<std::string> areaTarget(std::string_view target, const std::string& pageExtension) {
    std::string href;
    if (target.starts_with("actionGoTo:"))
        href =
            format("pg_%04d", leadingInteger(withoutAll(std::string(target), "actionGoTo:"))) + pageExtension;
    else if (target.starts_with("actionURI:"))
        href = withoutAll(std::string(target), "actionURI:");
    else
        href = target;
    if (isScriptUri(href))
        return std::nullopt;
    return href;
}

std::string pictureBlock(const PageObject& page, const PageLinkList* links, const std::string& htmlPath,
                         const std::string& picturePath) {
    const PathParts picture = splitPath(picturePath);
    const std::string source = escapeHtmlAttribute(utf8ToCodePage(picture.name + picture.ext));
    const std::string pageExtension = utf8ToCodePage(splitPath(htmlPath).ext);

    std::string areas;
    if (links && links->links && !g_bOneHtmlPage) {
        for (std::int32_t i = 0; i < links->count; ++i) {
            const PageLink& link = links->links[i];
            const auto href = areaTarget(link.target ? link.target : "", pageExtension);
            if (!href)
                continue;
            areas += "<area href=\"" + escapeHtmlAttribute(*href) + "\" shape=\"rect\" coords=\"" +
                     format("%d,%lld,%d,%lld", link.left, (long long)link.top + g_pageTop, link.right,
                            (long long)link.bottom + g_pageTop) +
                     "\">\n";
        }
    }
    if (areas.empty())
        return format("<div style=\"position:absolute;top:%d;left:0\"><img width=\"%d\" height=\"%d\" src=\"",
                      g_pageTop, page.width, page.height) +
               source + "\"></div>\n";
    return format("<div style=\"position:absolute;top:%d;left:0\"><map name=\"FPMap0\">\n", g_pageTop) +
           areas + "</map>\n" + format("<img width=\"%d\" height=\"%d\" src=\"", page.width, page.height) +
           source + "\" usemap=\"#FPMap0\"></div>\n";
}

// The last run whose text was written, to leave out text drawn twice in one place and to see gaps.
struct WrittenRun {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::u16string text;
    std::int32_t fontWidth = 0;
    std::int32_t fontHeight = 0;
};

std::u16string_view textOf(const TextRun& run) {
    if (!run.text || run.length < 1)
        return {};
    return {reinterpret_cast<const char16_t*>(run.text), std::size_t(run.length)};
}

// The run's text in the page's code page, up to its first zero byte. Almost every glyph is ASCII,
// which every code page keeps as it is; only the others go through the converter.
std::string codePageText(std::u16string_view text) {
    std::string out;
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; }))
        out.assign(text.begin(), text.end());
    else
        out = wideToCodePage(text);
    if (const auto zero = out.find('\0'); zero != std::string::npos)
        out.resize(zero);
    return out;
}

class TextWriter {
  public:
    TextWriter(std::string& out, bool checkSpaces) : m_out(out), m_checkSpaces(checkSpaces) {}

    void write(const TextRun& run) {
        const std::u16string_view text = textOf(run);
        if (run.x == m_previous.x && run.y == m_previous.y && text == m_previous.text)
            return; // the same glyph drawn again to look bold
        const std::int64_t gap = std::int64_t(run.x) - (std::int64_t(m_previous.x) + m_previous.fontWidth);
        const bool wide = m_previous.fontHeight != 0 && m_previous.fontHeight * 0.15 < double(gap);
        m_previous = WrittenRun{run.x, run.y, std::u16string(text), run.fontWidth, run.fontHeight};

        std::string converted = codePageText(text);
        // The typographic quotation marks of the Chinese code page become plain ones.
        if (converted.size() >= 2) {
            const unsigned mark = unsigned(static_cast<unsigned char>(converted[0])) << 8 |
                                  static_cast<unsigned char>(converted[1]);
            if (mark == 0xA1A7 || mark == 0xA1A8 || mark == 0xA1B0 || mark == 0xA1B1)
                converted = "\"";
            else if (mark == 0xA1AE || mark == 0xA1AF)
                converted = "'";
        }
        if (m_checkSpaces && wide)
            m_out += ' ';
        switch (converted.empty() ? '\0' : converted[0]) {
        case ' ':
            m_out += ' ';
            break;
        case '"':
            m_out += "&quot;";
            break;
        case '&':
            m_out += "&amp;";
            break;
        case '<':
            m_out += "&lt;";
            break;
        case '>':
            m_out += "&gt;";
            break;
        // A run is one glyph; should a PDF map a glyph to more text, none of it may become markup.
        default:
            m_out += escapeHtmlAttribute(converted);
            break;
        }
    }

  private:
    std::string& m_out;
    bool m_checkSpaces;
    WrittenRun m_previous;
};

std::int64_t topOf(const TextRun& run) {
    return std::int64_t(run.y) - run.fontHeight + 2;
}

bool sameLine(const TextRun& current, const TextRun& next) {
    const bool sameFont = next.fontHeight == current.fontHeight && next.color == current.color &&
                          std::string_view(next.faceName ? next.faceName : "") ==
                              std::string_view(current.faceName ? current.faceName : "");
    const std::int64_t rise = topOf(current) - topOf(next);
    return sameFont && (rise < 0 ? -rise : rise) < std::max(current.fontHeight, next.fontHeight) &&
           current.x < next.x;
}

// Runs of one font that follow each other on a line, each at most charSpaces pixels further right,
// share one positioned block in the class of the first.
std::string textBlocks(const PageObject& page, bool checkSpaces, int charSpaces) {
    std::string out;
    TextWriter writer(out, checkSpaces);
    for (std::int32_t i = 0; i < page.elementCount; ++i) {
        const TextRun* current = page.elements[i]->text;
        const int fontClass = FindFontClass(*current);
        if (current->angle != 0 || fontClass < 0)
            continue;
        out += format("<div style=\"position:absolute;top:%lld;left:%d\"><nobr><span class=\"ft%d\">",
                      (long long)(g_pageTop + topOf(*current)), current->x, fontClass);
        for (;;) {
            writer.write(*current);
            if (charSpaces == 0 || i + 1 >= page.elementCount)
                break;
            const TextRun* next = page.elements[i + 1]->text;
            const std::int64_t step = std::int64_t(next->x) - current->x;
            if (next->angle != 0 || step <= 0 || step > charSpaces || !sameLine(*current, *next))
                break;
            ++i;
            current = next;
        }
        out += "</span></nobr></div>\n";
    }
    return out;
}

} // namespace

bool WritePageHtml(PageObject& page, const PageLinkList* links, const std::string& htmlPath,
                   const std::string& picturePath) {
    if (!g_bOneHtmlPage)
        g_fontClasses.clear();
    keepOnlyText(page);
    for (std::int32_t i = 0; i < page.elementCount; ++i)
        if (page.elements[i]->text->angle == 0)
            AddFontClass(*page.elements[i]->text);

    const int background = settings::read(settings::BackgroundColor);
    std::string html =
        "<html>\n<head>\n<title>" + escapeHtmlText(utf8ToCodePage(splitPath(htmlPath).name)) + "</title>\n\n";
    html += kErrorScript;
    html += "<style type=\"text/css\">\n<!--\n";
    for (std::size_t i = 0; i < g_fontClasses.size(); ++i)
        html += FontClassStyle(int(i), g_fontClasses[i]);
    html += format(
        "-->\n</style>\n</head>\n<body vlink=\"#FFFFFF\" link=\"#FFFFFF\" bgcolor=\"#%02x%02x%02x\">\n",
        background & 0xFF, background >> 8 & 0xFF, background >> 16 & 0xFF);
    html += kScrollScript;
    if (!g_bOneHtmlPage || !settings::read(settings::RemovePics))
        html += pictureBlock(page, links, htmlPath, picturePath);
    html += textBlocks(page, settings::read(settings::CheckSpaces), settings::read(settings::CharSpaces));
    if (!g_bOneHtmlPage)
        html += kZoomScript;
    html += "</body>\n</html>";

    if (g_bOneHtmlPage) {
        const PathParts parts = splitPath(htmlPath);
        return writeTextFile(parts.drive + parts.dir + "index.htm", html, TextFileMode::Append);
    }
    return writeTextFile(htmlPath, html, TextFileMode::Replace);
}

} // namespace quillon
