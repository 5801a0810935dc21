// Escaping of outside text (PDF content, file names, settings) for each place it lands in a written page.
//
// Every function works on 8-bit text in the page's code page and leaves bytes >= 0x80 alone, so the
// characters of the code page pass through unchanged.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Text between tags: '&', '<' and '>' become entities. Quotes stay as they are.
std::string escapeHtmlText(std::string_view text);

// The value of an attribute written in double quotes: as escapeHtmlText, and '"' becomes "&quot;".
std::string escapeHtmlAttribute(std::string_view text);

// The inside of a JavaScript string literal in double quotes within a <script> element: backslash,
// the double quote and control characters become escape sequences, and '<' and '>' become \x3C and \x3E so
// that the text can never close the script element or open a comment.
std::string escapeScriptString(std::string_view text);

// True when following the URI would run script: its scheme is javascript:, vbscript: or data:, judged
// the way a browser reads it (case ignored, leading blanks and control characters and embedded tabs
// and line breaks skipped). Such a URI is written as no link.
bool isScriptUri(std::string_view uri);

} // namespace quillon
