// Kangxi radicals that a CJK font's character map gives for ideographs it draws, as the ideographs
// a reader searches for and copies.
#pragma once

namespace quillon {

// The unified ideograph of a Kangxi radical (U+2F00 to U+2FD5) or of the two CJK radicals with one
// (U+2E9F, U+2EF3); any other character as it is.
char16_t UnifiedIdeograph(char16_t c);

} // namespace quillon
