// Conversion of Unicode text into the 8-bit code page that written pages and files use, and back.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// The code page in force: QUILLON_CODEPAGE when set (any iconv encoding name), else WINDOWS-1252.
// A name iconv does not know is taken as WINDOWS-1252, the code page then actually written.
std::string codePageName();

// The name browsers know the code page in force by, for a page's character-set declaration.
std::string codePageCharset();

// What a character that the code page cannot hold becomes.
enum class Unmappable {
    QuestionMark, // '?', where a byte text is all a reader can take
    Reference,    // "&#N;" with the character's decimal number, read back by codePageToUtf8 and browsers
};

std::string wideToCodePage(std::u16string_view text, Unmappable unmappable = Unmappable::QuestionMark);
std::string utf8ToCodePage(std::string_view text, Unmappable unmappable = Unmappable::QuestionMark);

// Text of the code page in force as UTF-8, each "&#N;" taken as the character it names. Bytes the
// code page does not define become U+FFFD.
std::string codePageToUtf8(std::string_view text);

// UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string wideToUtf8(std::u16string_view text);

// Decodes one UTF-8 sequence at text[pos] and moves pos past it; malformed input gives U+FFFD and
// moves on by one byte.
char32_t nextUtf8(std::string_view text, std::size_t& pos);

void appendUtf8(char32_t c, std::string& out);

// c as an HTML numeric character reference, "&#" and its decimal number and ";".
void appendCharacterReference(char32_t c, std::string& out);

} // namespace quillon
