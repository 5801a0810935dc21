// printf-style formatting of the short pieces of markup the writers put together.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

namespace quillon {

// pattern with args, as snprintf formats them; a result beyond 255 bytes is cut there.
template <typename... Args> std::string format(const char* pattern, Args... args) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return std::string(buffer, std::size_t(std::clamp(n, 0, int(sizeof buffer) - 1)));
}

} // namespace quillon
