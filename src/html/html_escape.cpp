#include "html/html_escape.h"

#include <array>
#include <cstdio>

namespace quillon {

namespace {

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
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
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
            if (byte < 0x20 || byte == 0x7F || c == '<' || c == '>') {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", byte);
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out;
}

bool isScriptUri(std::string_view uri) {
    // Browsers strip leading C0 controls and blanks, and drop tabs and line breaks anywhere, before
    // they read the scheme: "java\tscript:" runs script as surely as "javascript:".
    std::string scheme;
    bool leading = true;
    for (const char c : uri) {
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
    return false;
}

} // namespace quillon
