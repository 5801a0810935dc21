// Conversion of Unicode text into the 8-bit code page that written pages and files use.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// The code page in force: QUILLON_CODEPAGE when set (any iconv encoding name), else WINDOWS-1252.
std::string codePageName();

// Characters the code page cannot hold become '?'.
std::string wideToCodePage(std::u16string_view text);
std::string utf8ToCodePage(std::string_view text);

} // namespace quillon
