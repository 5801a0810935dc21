// UTF-16 code units as code points, and code points as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// Surrogate pairs are joined; an unpaired surrogate becomes U+FFFD.
std::vector<char32_t> CodePoints(const std::uint16_t* units, int length);

void AppendUtf8(std::string& out, char32_t c);

} // namespace quillon
