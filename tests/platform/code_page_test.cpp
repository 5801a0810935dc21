#include "platform/code_page.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(CodePage, DefaultsToWestern) {
    test::ScopedEnv env("QUILLON_CODEPAGE", std::nullopt);
    EXPECT_EQ(codePageName(), "WINDOWS-1252");
    EXPECT_EQ(wideToCodePage(u"Gr\u00fc\u00dfe \u20ac <a>"), "Gr\xfc\xdf" "e \x80 <a>");
    EXPECT_EQ(utf8ToCodePage("Seite \xc3\xa4 \xe4\xb8\xad"), "Seite \xe4 ?") << "a CJK character does not fit";
    EXPECT_EQ(utf8ToCodePage("bad \xff\xc3"), "bad ??");
    EXPECT_EQ(wideToCodePage(u"\U0001F600x"), "?x") << "a surrogate pair is one character";
}

TEST(CodePage, FollowsTheEnvironment) {
    test::ScopedEnv env("QUILLON_CODEPAGE", "UTF-8");
    EXPECT_EQ(wideToCodePage(u"\u4e2d\u00e4"), "\xe4\xb8\xad\xc3\xa4");
    test::ScopedEnv gb("QUILLON_CODEPAGE", "GB2312");
    EXPECT_EQ(wideToCodePage(u"\u4e2d"), "\xd6\xd0");
    test::ScopedEnv unknown("QUILLON_CODEPAGE", "NO-SUCH-CODEPAGE");
    EXPECT_EQ(wideToCodePage(u"\u00e4"), "\xe4") << "an unknown name falls back to the western code page";
}

} // namespace
} // namespace quillon
