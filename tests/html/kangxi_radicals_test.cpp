// Kangxi and CJK radicals as their ideographs, checked against Qt's copy of the Unicode character
// database for every radical.
#include "html/kangxi_radicals.h"

#include <QChar>
#include <QString>

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(KangxiRadicalsTest, RadicalsBecomeTheIdeographOfTheirCompatibilityMapping) {
    int mapped = 0;
    // The CJK radicals supplement, the Kangxi radicals and the unassigned points after them.
    for (char16_t c = 0x2E80; c < 0x3000; ++c) {
        const QString parts = QChar::decomposition(c);
        const bool toIdeograph = QChar::decompositionTag(c) == QChar::Compat && parts.size() == 1 &&
                                 parts[0].unicode() >= 0x4E00 && parts[0].unicode() < 0xA000;
        const char16_t expected = toIdeograph ? char16_t(parts[0].unicode()) : c;
        mapped += toIdeograph;
        EXPECT_EQ(int(UnifiedIdeograph(c)), int(expected)) << std::hex << int(c);
    }
    EXPECT_EQ(mapped, 214 + 2) << "every Kangxi radical and the two of the supplement";
    for (const char16_t c : {u'a', u'\u4E00', u'\u3001', u'\uFF01'})
        EXPECT_EQ(int(UnifiedIdeograph(c)), int(c)) << std::hex << int(c);
}

} // namespace
} // namespace quillon
