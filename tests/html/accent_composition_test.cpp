// Accent glyphs and their composition with letters, checked against Qt's copy of the Unicode
// character database: a table typed by hand is wrong in one entry long before it is wrong in all.
#include "html/accent_composition.h"

#include <QChar>
#include <QString>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// The marks of TeX's accents: grave, acute, circumflex, tilde, macron, breve, dot, dieresis, ring,
// double acute, caron, cedilla, ogonek.
constexpr char16_t kTexMarks[] = {0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,
                                  0x0308, 0x030A, 0x030B, 0x030C, 0x0327, 0x0328};

// What canonical composition makes of a letter and a mark: one character, or 0 where it keeps both.
char16_t composed(char16_t letter, char16_t mark) {
    const QChar pair[] = {QChar(letter), QChar(mark)};
    const QString text = QString(pair, 2).normalized(QString::NormalizationForm_C);
    return text.size() == 1 ? char16_t(text[0].unicode()) : 0;
}

TEST(AccentCompositionTest, LatinLettersComposeAsUnicodeComposesThem) {
    for (const char16_t mark : kTexMarks) {
        for (char16_t letter = u'A'; letter <= u'z'; ++letter) {
            if (letter > u'Z' && letter < u'a')
                continue;
            EXPECT_EQ(int(ComposeAccent(letter, mark)), int(composed(letter, mark)))
                << char(letter) << " with U+" << std::hex << int(mark);
        }
        // TeX puts accents on i without its dot: the result is that of i.
        EXPECT_EQ(int(ComposeAccent(0x0131, mark)), int(composed(u'i', mark)))
            << "dotless i with U+" << std::hex << int(mark);
    }
}

TEST(AccentCompositionTest, OnlyMarksAndTheSpacingFormsOfMarksAreAccents) {
    for (char16_t c = 0x0300; c < 0x0370; ++c)
        EXPECT_EQ(int(CombiningAccent(c)), int(c)) << std::hex << int(c);
    // A spacing accent is a blank with its mark on it in Unicode's compatibility decomposition.
    int spacingForms = 0;
    for (char16_t c = 0x0080; c < 0x0300; ++c) {
        const QString parts = QChar::decomposition(c);
        const bool spacingMark = QChar::decompositionTag(c) == QChar::Compat && parts.size() == 2 &&
                                 parts[0] == u' ' && parts[1].category() == QChar::Mark_NonSpacing;
        if (spacingMark) {
            ++spacingForms;
            EXPECT_EQ(int(CombiningAccent(c)), int(parts[1].unicode())) << std::hex << int(c);
        }
    }
    EXPECT_EQ(spacingForms, 10);
    EXPECT_EQ(int(CombiningAccent(0x02C7)), 0x030C) << "the caron has no decomposition";
    // A letter, digit or punctuation mark taken for an accent would vanish into its neighbour.
    for (char16_t c = 0x0020; c < 0x0700; ++c) {
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
        case QChar::Punctuation_Other:
        case QChar::Punctuation_Dash:
            EXPECT_EQ(int(CombiningAccent(c)), 0) << std::hex << int(c);
            break;
        default:
            break;
        }
    }
}

} // namespace
} // namespace quillon
