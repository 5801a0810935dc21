// Escaping of outside text (PDF content, file names, settings) for each place it lands in a written page.
//
// The HTML escapes touch only ASCII, so they serve UTF-8 and the page's code page alike.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Text between tags: '&', '<' and '>' become entities. Quotes stay as they are.
std::string escapeHtmlText(std::string_view text);

// The value of an attribute written in double quotes: as escapeHtmlText, and '"' becomes "&quot;".
std::string escapeHtmlAttribute(std::string_view text);

// UTF-8 text as the inside of a JavaScript string literal in double quotes within a <script>
// element, all in ASCII: backslash, the double quote and control characters become escape
// sequences, '<' and '>' become \x3C and \x3E so that the text can never close the script element
// or open a comment, and every other character beyond ASCII becomes \uXXXX. No byte of a
// multi-byte code page can then end the string, whatever the page's character set.
std::string escapeScriptString(std::string_view text);

// UTF-8 text for the page's code page: escaped for text or for an attribute value in double quotes,
// every character the code page lacks as a numeric character reference.
std::string pageText(std::string_view utf8);
std::string pageAttribute(std::string_view utf8);

// UTF-8 text as an attribute value in double quotes, all in ASCII: every character beyond ASCII as a
// numeric character reference. For pages whose head declares UTF-8 and whose bytes must stay so.
std::string asciiAttribute(std::string_view utf8);

// The character-set declaration of a written page, for its head.
std::string charsetMeta();

// True when following the URI would run script: its scheme is javascript:, vbscript: or data:, judged
// the way a browser reads it (case ignored, leading blanks and control characters and embedded tabs
// and line breaks skipped). Such a URI is written as no link.
bool isScriptUri(std::string_view uri);

} // namespace quillon
