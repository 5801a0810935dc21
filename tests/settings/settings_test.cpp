/*
 * Checks the settings layer end to end inside a test::IsolatedUser, so every read and write goes
 * to a private profile file and to a config.ini under the program home. Typed keys go through read
 * and write, while GetProfileString and WriteProfileString reach the raw profile entries beneath
 * them. The tests cover the defaults, the exact text each write leaves, values with line breaks
 * that are refused, protected passwords, the limits of the font name mapping, and damaged files
 * that fall back to defaults.
 */
#include "settings/settings.h"

#include "platform/secret.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quillon {
namespace {

using namespace settings;

// Each table pairs a key with the value read must give when neither file exists; the section and
// key names streamed after a failure show which entry differed.
TEST(Settings, EveryDefaultWithNoFiles) {
    test::IsolatedUser user;
    const std::pair<IntKey, int> ints[] = {
        {Zoom, 100},        {PageRangeType, 0},          {PageFrom, 1},    {PageTo, 100000}, {ConvertType, 0},
        {PageTitleType, 0}, {BackgroundColor, 16777215}, {JpgQuality, 75}, {CharSpaces, 50},
    };
    for (const auto& [key, value] : ints)
        EXPECT_EQ(read(key), value) << key.section << "/" << key.key;
    const std::pair<FlagKey, bool> flags[] = {
        {Preview, false},    {GenerateInOneHtmlPage, false}, {RemovePics, false}, {WindowsTopMost, false},
        {CheckSpaces, true}, {HomepageUrlEnabled, false},    {EnableLinks, true}, {Grayscale, false},
    };
    for (const auto& [key, value] : flags)
        EXPECT_EQ(read(key), value) << key.section << "/" << key.key;
    const std::pair<TextKey, const char*> texts[] = {
        {LastOpenPath, "/"}, {HtmSaveDefaultDirectory, ""},
        {PageTitle, ""},     {PageKeywords, ""},
        {HomepageUrl, ""},   {UserPassword, ""},
        {OwnerPassword, ""},
    };
    for (const auto& [key, value] : texts)
        EXPECT_EQ(read(key), value) << key.section << "/" << key.key;
    // With no config.ini, the mapping has no pairs at all.
    EXPECT_TRUE(readFontNameMapping().pairs.empty());
    // The profile file is probed only after all the reads above, so none of them may have created
    // it.
    EXPECT_FALSE(std::ifstream(profilePath())) << "reading never creates the profile";
}

TEST(Settings, ValuesLandInTheirStoresWithTheirKeys) {
    test::IsolatedUser user;
    // The writes land in two stores: CharSpaces goes to config.ini under the program home and
    // every other key goes to the profile.
    write(Zoom, 150);
    write(GenerateInOneHtmlPage, true);
    write(PageTitle, "Mein Titel");
    write(BackgroundColor, 0x00FF8040);
    write(CharSpaces, 0);
    // The profile uses CRLF line ends and keeps sections in first-write order. m_clBackground
    // joins the existing CHTMLPage section instead of opening a second one. The colour is stored
    // in decimal: 0xFF8040 = 255*65536 + 128*256 + 64 = 16744512.
    EXPECT_EQ(test::readFile(profilePath()),
              "[ZoomRatio]\r\nZoom=150\r\n[GenerateInOneHTMLPage]\r\nFlag=1\r\n"
              "[CHTMLPage]\r\nm_szPageTitle=Mein Titel\r\nm_clBackground=16744512\r\n");
    EXPECT_EQ(test::readFile(user.programHome() + "/config.ini"), "[Quilldoc]\r\nCharSpaces=0\r\n");
    // Zero reads back as 0 and not as the default 50, so a stored zero counts as a value.
    EXPECT_EQ(read(CharSpaces), 0);
    EXPECT_EQ(read(Zoom), 150);
}

TEST(Settings, AFolderNameWithALineBreakAddsNoSettings) {
    test::IsolatedUser user;
    write(Zoom, 120);
    const std::string before = test::readFile(profilePath());
    // Both values carry line breaks followed by section headers. Each write is dropped whole, so
    // the file keeps its earlier bytes, the injected Zoom and Preview never take effect, and the
    // folder key keeps its empty default.
    write(HtmSaveDefaultDirectory, "/home/u/out\n[ZoomRatio]\nZoom=200\n[CPDFPassword]\nm_szUserPassword=x");
    write(LastOpenPath, "/home/u/in\r\n[Preview]\r\nFlag=1");
    EXPECT_EQ(test::readFile(profilePath()), before);
    EXPECT_EQ(read(Zoom), 120);
    EXPECT_EQ(read(HtmSaveDefaultDirectory), "");
    EXPECT_FALSE(read(Preview));
}

TEST(Settings, PasswordsAreStoredProtectedAndReadPlain) {
    test::IsolatedUser user;
    write(UserPassword, "user pw");
    write(OwnerPassword, "");
    // The raw profile entry differs from the typed text, and unprotectSecret turns it back into
    // that text.
    const std::string stored = GetProfileString("CPDFPassword", "m_szUserPassword");
    EXPECT_NE(stored, "user pw");
    EXPECT_EQ(unprotectSecret(stored), "user pw");
    EXPECT_EQ(read(UserPassword), "user pw");
    EXPECT_EQ(read(OwnerPassword), "");

    // This value is written directly, without protection, and read must still return it unchanged.
    WriteProfileString("CPDFPassword", "m_szOwnerPassword", "typed by hand");
    EXPECT_EQ(read(OwnerPassword), "typed by hand") << "plain stored values are still accepted";
}

TEST(Settings, FontNameMappingIsReadOnlyWhenCounted) {
    test::IsolatedUser user;
    const std::string ini = user.programHome() + "/config.ini";
    // Pairs are ignored when there is no FontCount entry, even if the names are present.
    test::writeFile(ini, "[FontNameMapping]\nPdfFontName1=Foo\nOsFontName1=Bar\n");
    EXPECT_TRUE(readFontNameMapping().pairs.empty());

    // With FontCount=2 but only pair 1 present, the 40-character OS name is cut to 31 characters,
    // the missing pair 2 becomes Default/Default, and DefaultFontName is read on its own.
    test::writeFile(ini, "[FontNameMapping]\nFontCount=2\nPdfFontName1=Foo\nOsFontName1=" +
                             std::string(40, 'B') + "\nDefaultFontName=Liberation Sans\n");
    const auto mapping = readFontNameMapping();
    EXPECT_EQ(mapping.defaultFontName, "Liberation Sans");
    ASSERT_EQ(mapping.pairs.size(), 2u);
    EXPECT_EQ(mapping.pairs[0], std::make_pair(std::string("Foo"), std::string(31, 'B')));
    EXPECT_EQ(mapping.pairs[1], std::make_pair(std::string("Default"), std::string("Default")));

    // The count is capped, so 2000000000 yields exactly 10000 pairs.
    test::writeFile(ini, "[FontNameMapping]\nFontCount=2000000000\n");
    EXPECT_EQ(readFontNameMapping().pairs.size(), 10000u) << "a hostile count does not exhaust memory";
}

TEST(Settings, UnreadableStoresGiveDefaults) {
    test::IsolatedUser user;
    // 3 MiB (3 << 20 bytes) of control bytes come before a valid-looking section with a
    // 600000-digit zoom; an unrelated key must still read its default of 75.
    test::writeFile(profilePath(),
                    std::string(3 << 20, '\x01') + "\n[ZoomRatio]\nZoom=" + std::string(600000, '7'));
    // These 24 bytes include a NUL and a 0xFF byte; the CharSpaces=9 after the NUL is not taken,
    // so the default 50 is read.
    test::writeFile(user.programHome() + "/config.ini", std::string("\0\xff[Quilldoc]\0CharSpaces=9", 24));
    EXPECT_EQ(read(JpgQuality), 75);
    EXPECT_EQ(read(CharSpaces), 50);
}

} // namespace
} // namespace quillon
