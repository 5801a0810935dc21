// UTF-16 and UTF-8 conversion of single texts.
#include "surface/utf16.h"

namespace quillon {

std::vector<char32_t> CodePoints(const std::uint16_t* units, int length) {
    std::vector<char32_t> out;
    for (int i = 0; units && i < length; ++i) {
        const char32_t u = units[i];
        // A high surrogate followed by a low one forms one code point. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(u);
        }
    }
    return out;
}

} // namespace quillon
