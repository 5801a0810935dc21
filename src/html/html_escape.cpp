/*
 * Escapes outside text for the places it lands in a page: HTML text and double-quoted attributes,
 * JavaScript string literals, and the page's code page. The two HTML escapes share one byte loop,
 * and pageText, pageAttribute and asciiAttribute run that escape first and only then convert or
 * reference non-ASCII characters. This order keeps the '&' of any numeric reference they add from
 * being escaped again. isScriptUri reads a URI's scheme the way a browser does, to keep script
 * links out of the page.
 */
#include "html/html_escape.h"

#include "platform/code_page.h"

#include <array>
#include <cstdio>

namespace quillon {

namespace {

// Works byte by byte: every byte of a multi-byte UTF-8 character is 0x80 or above, so it matches
// no case and is copied unchanged.
std::string escapeHtml(std::string_view text, bool inAttribute) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += inAttribute ? "&quot;" : "\"";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string escapeHtmlText(std::string_view text) {
    return escapeHtml(text, false);
}

std::string escapeHtmlAttribute(std::string_view text) {
    return escapeHtml(text, true);
}

std::string escapeScriptString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto appendEscape = [&out](const char* pattern, unsigned value) {
        char escape[16];
        std::snprintf(escape, sizeof escape, pattern, value);
        out += escape;
    };
    for (std::size_t pos = 0; pos < text.size();) {
        // nextUtf8 moves pos past the whole character, so each escape below covers one code point,
        // not one byte.
        const char32_t c = nextUtf8(text, pos);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // '<' comes out as "\x3C", '>' as "\x3E" and a tab as "\x09".
            if (c < 0x20 || c == 0x7F || c == '<' || c == '>') {
                appendEscape("\\x%02X", unsigned(c));
            } else if (c < 0x80) {
                out += char(c);
            } else if (c < 0x10000) {
                appendEscape("\\u%04X", unsigned(c));
            } else { // beyond 16 bits: the surrogate pair, as script strings hold UTF-16
                appendEscape("\\u%04X", unsigned(0xD800 + ((c - 0x10000) >> 10)));
                appendEscape("\\u%04X", unsigned(0xDC00 + ((c - 0x10000) & 0x3FF)));
            }
        }
    }
    return out;
}

std::string pageText(std::string_view utf8) {
    // The entities are ASCII and pass through the conversion unchanged; characters the code page
    // lacks become references after escaping, so their '&' stays as it is.
    return utf8ToCodePage(escapeHtmlText(utf8), Unmappable::Reference);
}

std::string pageAttribute(std::string_view utf8) {
    return utf8ToCodePage(escapeHtmlAttribute(utf8), Unmappable::Reference);
}

std::string asciiAttribute(std::string_view utf8) {
    // Escaping first means the '&' of the references added below is never turned into "&amp;".
    const std::string escaped = escapeHtmlAttribute(utf8);
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t pos = 0; pos < escaped.size();) {
        const char32_t c = nextUtf8(escaped, pos);
        if (c < 0x80)
            out += char(c);
        else
            appendCharacterReference(c, out);
    }
    return out;
}

std::string charsetMeta() {
    return "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + codePageCharset() + "\">\n";
}

bool isScriptUri(std::string_view uri) {
    // Browsers strip leading C0 controls and blanks, and drop tabs and line breaks anywhere, before
    // they read the scheme: "java\tscript:" runs script as surely as "javascript:".
    std::string scheme;
    bool leading = true;
    for (const char c : uri) {
        // Only bytes before the first other byte are skipped; once leading is false, a blank ends
        // the scheme as a non-scheme character.
        if (leading && static_cast<unsigned char>(c) <= 0x20)
            continue;
        leading = false;
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == ':') {
            static constexpr std::array<std::string_view, 3> kScriptSchemes = {"javascript", "vbscript",
                                                                               "data"};
            for (const auto script : kScriptSchemes)
                if (scheme == script)
                    return true;
            return false;
        }
        // ASCII only, whatever the locale: a scheme is letters, digits, '+', '-' and '.'.
        if (c >= 'A' && c <= 'Z')
            scheme += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')
            scheme += c;
        else
            return false; // no scheme: a relative reference
    }
    // The URI has no ':' at all, so it has no scheme.
    return false;
}

} // namespace quillon
