// UTF-16 code units as code points.
#pragma once

#include <cstdint>
#include <vector>

namespace quillon {

// Surrogate pairs are joined; an unpaired surrogate becomes U+FFFD.
std::vector<char32_t> CodePoints(const std::uint16_t* units, int length);

} // namespace quillon
