/*
 * Checks that protectSecret turns a text into a stored value that does not show it, and that
 * unprotectSecret gives the text back. The key is kept in a file only its owner may read and
 * write. Values it did not make, and values made under another user's key, are refused.
 */
#include "platform/secret.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quillon {
namespace {

TEST(Secret, RoundTripsWithAPrivateKeyFile) {
    test::IsolatedUser user;
    const auto stored = protectSecret("s3cr\xc3\xa9t pass");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find("s3cr"), std::string::npos);
    EXPECT_EQ(unprotectSecret(*stored), "s3cr\xc3\xa9t pass");
    EXPECT_NE(protectSecret("s3cr\xc3\xa9t pass"), stored) << "every value gets its own nonce";

    struct stat st {};
    ASSERT_EQ(stat((user.configHome() + "/quillon/key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Secret, RefusesWhatItDidNotProtect) {
    test::IsolatedUser user;
    const auto stored = protectSecret("pw");
    ASSERT_TRUE(stored);
    for (const std::string& value : {std::string("plain"), std::string("QSEC1:"),
                                     std::string("QSEC1:!!notbase64"), stored->substr(0, stored->size() - 4)})
        EXPECT_FALSE(unprotectSecret(value)) << value;

    // A second isolated user has a different key file, so the value stored under the first key no
    // longer opens.
    test::IsolatedUser otherUser; // another key: the value is not readable there
    EXPECT_FALSE(unprotectSecret(*stored));
}

} // namespace
} // namespace quillon
