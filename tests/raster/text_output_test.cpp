// Text drawing from fixture PDFs: what the drawing surface records for each glyph the engine reports.
#include "raster/text_display.h"

#include "raster/rendered_page.h"
#include "surface/drawing_surface.h"

#include "support/pdf_writer.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using test::DisplayedText;
using test::PdfWriter;

// Names that the cleaning can give, each mapped to a face of its own ("=name"), so the recorded
// face shows the cleaned name. The font-name map is read once per process, so every test here
// writes the same table.
const char* const kCleanNames[] = {
    "Arial",      "Times",  "TimesNewRomanPS", "Helvetica", "Helvetica-Oblique", "Courier", "Courier-Oblique",
    "ArialBlack", "SimSun", "SimHei",          "Plain"};

// Gives each test an isolated user whose program home holds a font-name map. The map is written in
// the constructor, before any test body displays a page.
class TextOutputTest : public ::testing::Test {
  protected:
    TextOutputTest() {
        // With the 11 names the map starts "FontCount=11", then pairs such as "PdfFontName1=Arial"
        // and "OsFontName1==Arial". The doubled "=" makes the recorded face "=Arial", which tells
        // a mapped name apart from one that passed through unchanged.
        std::string ini = "[FontNameMapping]\nFontCount=" + std::to_string(std::size(kCleanNames)) + "\n";
        for (std::size_t i = 0; i < std::size(kCleanNames); ++i) {
            const std::string n = std::to_string(i + 1);
            ini += "PdfFontName" + n + "=" + kCleanNames[i] + "\nOsFontName" + n + "=" + "=" +
                   kCleanNames[i] + "\n";
        }
        test::writeFile(user.programHome() + "/config.ini", ini);
    }

    // As a member, user is built before the constructor body runs, so programHome() is usable
    // there.
    test::IsolatedUser user;
};

// A Type 1 font with no widths and no descriptor.
const std::string kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// A page whose only font, /F1, is font (added as an object).
std::string pageWith(const std::string& font, const std::string& content) {
    PdfWriter pdf;
    // The font object is added first so its number can go into the page's /Font resource.
    const int f = pdf.add(font);
    return test::onePagePdf(pdf, "<< /F1 " + std::to_string(f) + " 0 R >>", content);
}

std::string cmap(const std::string& codeSpace, const std::string& mappings) {
    // Builds a type 2 ToUnicode CMap with the given code-space range and bfchar or bfrange
    // section.
    return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Test-UCS def /CMapType 2 def\n1 begincodespacerange " +
           codeSpace + " endcodespacerange\n" + mappings +
           "\nendcmap CMapName currentdict /CMap defineresource pop end end";
}

// A Type0 font with Identity-H encoding over a CIDFontType2 descendant (extra entries in
// descendantExtra); codes 0x0041 to 0x005A map to A to Z.
int addCidFont(PdfWriter& pdf, const std::string& baseFont, const std::string& descendantExtra) {
    // A two-byte code space; the bfrange maps codes 0x0041 to 0x005A onward from U+0041, so code
    // 0x0043 gives "C".
    const int toUnicode =
        pdf.addStream(cmap("<0000> <FFFF>", "1 beginbfrange <0041> <005A> <0041> endbfrange"));
    // descendantExtra is placed last in the descendant dictionary, so entries such as "/WinCharSet
    // 128" belong to the CIDFontType2 font, not the Type 0 font.
    const int descendant =
        pdf.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseFont +
                " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 600 " +
                descendantExtra + " >>");
    // Returns the object number of the Type 0 font, which refers to the descendant and the
    // ToUnicode stream by number.
    return pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont +
                   " /Encoding /Identity-H /DescendantFonts [" + std::to_string(descendant) +
                   " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R >>");
}

std::string cidPage(const std::string& baseFont, const std::string& descendantExtra,
                    const std::string& content) {
    PdfWriter pdf;
    const int f = addCidFont(pdf, baseFont, descendantExtra);
    return test::onePagePdf(pdf, "<< /F1 " + std::to_string(f) + " 0 R >>", content);
}

std::string simpleFont(const std::string& baseFont, int flags) {
    // A negative flags value gives a bare font dictionary with no /Widths and no /FontDescriptor.
    if (flags < 0)
        return "<< /Type /Font /Subtype /Type1 /BaseFont /" + baseFont + " >>";
    return "<< /Type /Font /Subtype /Type1 /BaseFont /" + baseFont +
           " /FirstChar 32 /LastChar 126 /Widths [" +
           [] {
               std::string w;
               // Writes 95 widths, one for each code from FirstChar 32 to LastChar 126.
               for (int i = 32; i <= 126; ++i)
                   w += "500 ";
               return w;
           }() +
           "] /FontDescriptor << /Type /FontDescriptor /FontName /" + baseFont + " /Flags " +
           std::to_string(flags) +
           " /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 "
           ">> >>";
}

// Red text (1 0 0 rg) drawn as "AV" must come out as two requests, one per glyph.
TEST_F(TextOutputTest, OneRequestPerGlyphWithItsPositionAdvanceAndColour) {
    const DisplayedText shown =
        test::displayPdfText(pageWith(kHelvetica, "BT 1 0 0 rg /F1 12 Tf 100 700 Td (AV) Tj ET"));
    ASSERT_EQ(shown.glyphs.size(), 2u);
    EXPECT_EQ(shown.glyphs[0].text, u"A");
    EXPECT_EQ(shown.glyphs[1].text, u"V");
    EXPECT_EQ(shown.glyphs[0].x, 100);
    // 792 - 700 = 92 with y growing downward.
    EXPECT_EQ(shown.glyphs[0].y, 92);        // baseline 700 pt up on a 792 pt page
    EXPECT_EQ(shown.glyphs[0].fontWidth, 8); // A is 667/1000 em wide: 8.004 px
    // The advance of A is 8.004 px, so V starts at 100 + 8.004, which is 108.
    EXPECT_EQ(shown.glyphs[1].x, 108);
    // Red comes out in the low byte of the colour value.
    EXPECT_EQ(shown.glyphs[0].color, 0x0000FFu);
    EXPECT_EQ(shown.glyphs[0].angle, 0);
    EXPECT_EQ(shown.glyphs[0].italic, 0);
}

// Height is the font size times the text matrix scale times dpi/72. For example, 12 Tf at 144 dpi
// gives 24, and 6 Tf under a 2x matrix gives 12. A 0.5 pt size comes out 0, and 50 Tz changes only
// the width.
TEST_F(TextOutputTest, SizeComesFromTheFontMatrixAtTheResolution) {
    const struct {
        const char* content;
        double dpi;
        int size;
    } cases[] = {
        {"BT /F1 12 Tf 100 700 Td (A) Tj ET", 72, 12},
        {"BT /F1 12 Tf 100 700 Td (A) Tj ET", 144, 24},
        // Size through the text matrix, with a font size of 1 (as cairo writes it).
        {"BT /F1 1 Tf 12 0 0 12 100 700 Tm (A) Tj ET", 72, 12},
        {"BT /F1 1 Tf 12 0 0 12 100 700 Tm (A) Tj ET", 144, 24},
        {"BT /F1 6 Tf 2 0 0 2 100 700 Tm (A) Tj ET", 72, 12},
        {"BT /F1 0.5 Tf 100 700 Td (A) Tj ET", 72, 0},
        {"BT /F1 12 Tf 50 Tz 100 700 Td (A) Tj ET", 72, 12}, // horizontal scaling leaves the height
    };
    for (const auto& c : cases) {
        const DisplayedText shown = test::displayPdfText(pageWith(kHelvetica, c.content), 1, c.dpi);
        ASSERT_EQ(shown.glyphs.size(), 1u) << c.content;
        EXPECT_EQ(shown.glyphs[0].fontHeight, c.size) << c.content << " at " << c.dpi;
    }
}

TEST_F(TextOutputTest, AngleOfRotatedText) {
    const struct {
        const char* matrix;
        // Values are in tenths of a degree, from 0 to 3599, so turns in the negative direction
        // wrap around near 3600.
        int escapement; // the surface's rounding of the angle, in tenths of a degree
    } cases[] = {
        {"12 0 0 12 300 400 Tm", 0},
        {"0 12 -12 0 300 400 Tm", 900},       // turned a quarter counter-clockwise: angle 90
        {"0 -12 12 0 300 400 Tm", 2711},      // turned clockwise: angle -90, which the surface rounds to -89
        {"-12 0 0 -12 300 400 Tm", 1800},     // upside down
        {"9.6 7.2 -7.2 9.6 300 400 Tm", 370}, // 36.87 degrees
    };
    for (const auto& c : cases) {
        const DisplayedText shown =
            test::displayPdfText(pageWith(kHelvetica, std::string("BT /F1 1 Tf ") + c.matrix + " (A) Tj ET"));
        ASSERT_EQ(shown.glyphs.size(), 1u) << c.matrix;
        EXPECT_EQ(shown.glyphs[0].angle, c.escapement) << c.matrix;
        EXPECT_EQ(shown.glyphs[0].italic, 0) << c.matrix;
        // Rotation alone changes neither size nor italic: each matrix has a scale of 12.
        EXPECT_EQ(shown.glyphs[0].fontHeight, 12) << c.matrix;
    }
}

// A shear in the c entry of an upright matrix sets italic, whichever way it leans. A shear of
// 0.00001 is too small to count, and the angle stays 0 throughout.
TEST_F(TextOutputTest, ShearedUprightTextIsItalic) {
    const struct {
        const char* matrix;
        int italic;
    } cases[] = {
        {"12 0 0 12 100 700 Tm", 0},       {"12 0 3 12 100 700 Tm", 1}, // slanted forward
        {"12 0 -3 12 100 700 Tm", 1},                                   // slanted backward
        {"12 0 0 -12 100 700 Tm", 0}, // mirrored without shear is not tested
        {"12 0 0.00001 12 100 700 Tm", 0},
    };
    for (const auto& c : cases) {
        const DisplayedText shown =
            test::displayPdfText(pageWith(kHelvetica, std::string("BT /F1 1 Tf ") + c.matrix + " (A) Tj ET"));
        ASSERT_EQ(shown.glyphs.size(), 1u) << c.matrix;
        EXPECT_EQ(shown.glyphs[0].italic, c.italic) << c.matrix;
        EXPECT_EQ(shown.glyphs[0].angle, 0) << c.matrix;
    }
}

TEST_F(TextOutputTest, InvisibleAndClipOnlyTextGiveNoGlyph) {
    const struct {
        int mode;
        std::size_t glyphs;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 0}};
    for (const auto& c : cases) {
        const DisplayedText shown = test::displayPdfText(
            pageWith(kHelvetica, "BT /F1 12 Tf " + std::to_string(c.mode) + " Tr 100 700 Td (A) Tj ET"));
        EXPECT_EQ(shown.glyphs.size(), c.glyphs) << "render mode " << c.mode;
    }
}

// Checks the face after name cleaning and the bold and italic values, for simple fonts with and
// without a descriptor and for CID fonts. Where a descriptor has Flags, bold and italic come out
// as the ForceBold (0x40000) and Italic (0x40) bits themselves. The "ABCDEF+" subset prefixes and
// the style suffixes do not reach the face.
TEST_F(TextOutputTest, FontNamesAndStyles) {
    const struct {
        const char* baseFont;
        int flags; // -1: no font descriptor
        bool cid;
        const char* face;
        int bold;
        int italic;
    } cases[] = {
        {"ABCDEF+Arial,BoldItalic", -1, false, "=Arial", 1, 1},
        {"TimesNewRomanPS-BoldItalicMT", -1, false, "=Times", 1, 1},
        {"ABCDEF+TimesNewRomanPS-BoldItalicMT", -1, false, "=TimesNewRomanPS", 1, 1},
        {"Arial,Bold", -1, false, "=Helvetica", 1, 0},
        {"Helvetica-Oblique", 0x40, false, "=Helvetica-Oblique", 0, 0x40},
        {"Helvetica-Oblique", 0, false, "=Helvetica-Oblique", 0, 0},
        {"Courier,Italic", 0, false, "=Courier-Oblique", 0, 0},
        {"Courier,Italic", -1, true, "=Courier", 0, 1}, // CID fonts keep their names
        {"Arial-Black", -1, false, "=Arial", 1, 0},
        {"ArialBlack", -1, false, "=ArialBlack", 0, 0},
        {"STSong-Light-Acro", -1, true, "=SimSun", 0, 0},
        {"ABCDEF+STHeiti-Regular", -1, true, "=SimHei", 0, 0},
        {"Plain", 0x40000, false, "=Plain", 0x40000, 0},
        {"Plain", 0x40000 | 0x40, false, "=Plain", 0x40000, 0x40},
    };
    for (const auto& c : cases) {
        // CID cases show the two-byte code <0041>, which the Identity-H font maps to "A"; simple
        // cases show the one-byte (A).
        const std::string pdf =
            c.cid ? cidPage(c.baseFont, "", "BT /F1 12 Tf 100 700 Td <0041> Tj ET")
                  : pageWith(simpleFont(c.baseFont, c.flags), "BT /F1 12 Tf 100 700 Td (A) Tj ET");
        const DisplayedText shown = test::displayPdfText(pdf);
        ASSERT_EQ(shown.glyphs.size(), 1u) << c.baseFont;
        EXPECT_EQ(shown.glyphs[0].face, c.face) << c.baseFont;
        EXPECT_EQ(shown.glyphs[0].bold, c.bold) << c.baseFont;
        EXPECT_EQ(shown.glyphs[0].italic, c.italic) << c.baseFont;
    }
}

// At 100.7, 700.3 the Helvetica glyph is rounded to 101, 92 (from 91.7). The CID font, which has
// no display font bound, is truncated to 100, 91.
TEST_F(TextOutputTest, BoundFontsRoundPositionsUnboundOnesTruncate) {
    // Every simple font binds with the built-in display fonts; a CID font binds only with a
    // displayCIDFontX entry for its collection.
    const std::string content = "BT /F1 12 Tf 100.7 700.3 Td (A) Tj ET";
    const DisplayedText simple = test::displayPdfText(pageWith(kHelvetica, content));
    ASSERT_EQ(simple.glyphs.size(), 1u);
    EXPECT_EQ(simple.glyphs[0].x, 101);
    EXPECT_EQ(simple.glyphs[0].y, 92); // 91.7
    const DisplayedText cid =
        test::displayPdfText(cidPage("Arial", "", "BT /F1 12 Tf 100.7 700.3 Td <0041> Tj ET"));
    ASSERT_EQ(cid.glyphs.size(), 1u);
    EXPECT_EQ(cid.glyphs[0].x, 100);
    EXPECT_EQ(cid.glyphs[0].y, 91);
}

// The character set follows an integer /WinCharSet in the CID descendant. When that entry is
// missing, is a real number or is a name, or when the page uses only a simple font, it is 1.
TEST_F(TextOutputTest, WinCharSetOfCidFonts) {
    const std::string content = "BT /F1 12 Tf 100 700 Td <0041> Tj ET";
    EXPECT_EQ(test::displayPdfText(cidPage("Arial", "/WinCharSet 128", content)).charSet, 128u);
    EXPECT_EQ(test::displayPdfText(cidPage("Arial", "/WinCharSet 134", content)).charSet, 134u);
    EXPECT_EQ(test::displayPdfText(cidPage("Arial", "", content)).charSet, 1u);
    EXPECT_EQ(test::displayPdfText(cidPage("Arial", "/WinCharSet 128.0", content)).charSet, 1u);
    EXPECT_EQ(test::displayPdfText(cidPage("Arial", "/WinCharSet /GB2312", content)).charSet, 1u);
    EXPECT_EQ(test::displayPdfText(pageWith(kHelvetica, "BT /F1 12 Tf 100 700 Td (A) Tj ET")).charSet, 1u);
}

TEST_F(TextOutputTest, WinCharSetOfACidFontWrittenInsideAnIndirectFontDictionary) {
    // The engine gives such a font a made-up identity; its dictionary is found through the font
    // resource dictionary and its tag.
    PdfWriter pdf;
    const int toUnicode =
        pdf.addStream(cmap("<0000> <FFFF>", "1 beginbfrange <0041> <005A> <0041> endbfrange"));
    // The /Font resource is an indirect reference to a dictionary whose font dictionaries are
    // written inline, so /F1 has no object number of its own.
    const int fonts =
        pdf.add("<< /F0 " + kHelvetica +
                " /F1 << /Type /Font /Subtype /Type0 /BaseFont /Arial /Encoding /Identity-H "
                "/ToUnicode " +
                std::to_string(toUnicode) +
                " 0 R /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 "
                "/BaseFont /Arial /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                "/WinCharSet 129 >>] >> >>");
    // The resource is passed as "N 0 R" rather than an inline dictionary, which is the second form
    // onePagePdf accepts.
    const DisplayedText shown = test::displayPdfText(
        test::onePagePdf(pdf, std::to_string(fonts) + " 0 R", "BT /F1 12 Tf 100 700 Td <0041> Tj ET"));
    ASSERT_EQ(shown.glyphs.size(), 1u);
    EXPECT_EQ(shown.charSet, 129u);
}

// A page whose font /F1 maps code A to the full-width A, whose vertical form the surface asks for
// with an "@" face.
std::string fullWidthPage(const std::string& content) {
    PdfWriter pdf;
    // One-byte codes, with code 0x41 mapped to U+FF21.
    const int toUnicode = pdf.addStream(cmap("<00> <FF>", "1 beginbfchar <41> <FF21> endbfchar"));
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Plain /ToUnicode " +
                             std::to_string(toUnicode) + " 0 R >>");
    return test::onePagePdf(pdf, "<< /F1 " + std::to_string(font) + " 0 R >>", content);
}

// Only glyphs inside a /PointText sequence with /Vertical 1 get the "@" face. Glyph 0 precedes the
// sequence. Glyphs 1 to 3 fall inside it, including those on either side of the nested /Inner.
// Glyph 4 follows its EMC. Glyph 5 is in a sequence with /Vertical 0. Glyph 6 is in a /Span
// sequence, which does not count even though it has /Vertical 1.
TEST_F(TextOutputTest, PointTextVerticalMarksGlyphsUntilItsEnd) {
    const DisplayedText shown = test::displayPdfText(fullWidthPage(
        "BT /F1 16 Tf 100 700 Td (A) Tj\n"
        "/PointText << /Vertical 1 >> BDC (A) Tj /Inner BMC (A) Tj EMC (A) Tj EMC\n"
        "(A) Tj /PointText << /Vertical 0 >> BDC (A) Tj EMC /Span << /Vertical 1 >> BDC (A) Tj EMC\n"
        "/PointText << /Vertical 1 >> BDC ET"));
    ASSERT_EQ(shown.glyphs.size(), 7u);
    const bool vertical[] = {false, true, true, true, false, false, false};
    for (std::size_t i = 0; i < std::size(vertical); ++i) {
        EXPECT_EQ(shown.glyphs[i].text, u"\uFF21");
        EXPECT_EQ(shown.glyphs[i].face, vertical[i] ? "@=Plain" : "=Plain") << i;
    }

    // The sequence left open above does not reach the next page.
    const DisplayedText next = test::displayPdfText(fullWidthPage("BT /F1 16 Tf 100 700 Td (A) Tj ET"));
    ASSERT_EQ(next.glyphs.size(), 1u);
    EXPECT_EQ(next.glyphs[0].face, "=Plain");
}

TEST_F(TextOutputTest, UnicodeBeyondSixteenBitsBecomesSurrogatePairs) {
    PdfWriter pdf;
    // A surrogate pair in the CMap gives one character beyond 16 bits. <00660066> gives two units,
    // "ff", and <FB03> stays a single unit.
    const int toUnicode = pdf.addStream(
        cmap("<00> <FF>", "3 beginbfchar <41> <D835DC00> <42> <00660066> <43> <FB03> endbfchar"));
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode " +
                             std::to_string(toUnicode) + " 0 R >>");
    const DisplayedText shown = test::displayPdfText(test::onePagePdf(
        pdf, "<< /F1 " + std::to_string(font) + " 0 R >>", "BT /F1 12 Tf 100 700 Td (ABC) Tj ET"));
    ASSERT_EQ(shown.glyphs.size(), 3u);
    EXPECT_EQ(shown.glyphs[0].text, u"\U0001D400");
    EXPECT_EQ(shown.glyphs[1].text, u"ff");
    EXPECT_EQ(shown.glyphs[2].text, u"\uFB03");
}

// Type 3 glyphs come through drawChar with their mapped text. A 1000-unit width at a 0.001 font
// matrix and 12 Tf advances 12 px, so B sits 12 to the right of A.
TEST_F(TextOutputTest, Type3GlyphsArriveAsText) {
    PdfWriter pdf;
    const int glyph = pdf.addStream("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f");
    const int font = pdf.add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
                             "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /A " +
                             std::to_string(glyph) + " 0 R /B " + std::to_string(glyph) +
                             " 0 R >> /Encoding << /Type /Encoding "
                             "/Differences [65 /A /B] >> /FirstChar 65 /LastChar 66 /Widths [1000 1000] "
                             "/Resources << >> >>");
    const DisplayedText shown = test::displayPdfText(test::onePagePdf(
        pdf, "<< /T3 " + std::to_string(font) + " 0 R >>", "BT /T3 12 Tf 100 700 Td (AB) Tj ET"));
    ASSERT_EQ(shown.glyphs.size(), 2u);
    EXPECT_EQ(shown.glyphs[0].text, u"A");
    EXPECT_EQ(shown.glyphs[1].text, u"B");
    EXPECT_EQ(shown.glyphs[0].fontHeight, 12);
    EXPECT_EQ(shown.glyphs[1].x - shown.glyphs[0].x, 12);
}

// One page uses every font kind from the tests above, marked content, rotation, an invisible run,
// shear and a CID font carrying /WinCharSet. It is displayed at 144 dpi on the text-only device to
// give the expected requests, which the document's own device must then match.
TEST_F(TextOutputTest, TheDocumentDeviceGivesTheSameGlyphRequests) {
    // The document's own device forwards fonts, glyphs, marked content and the cross-reference
    // table: a page that needs all of them comes out as it does on the text-only device.
    PdfWriter pdf;
    const int toUnicode = pdf.addStream(cmap("<00> <FF>", "1 beginbfchar <41> <FF21> endbfchar"));
    const int fullWidth = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Plain /ToUnicode " +
                                  std::to_string(toUnicode) + " 0 R >>");
    const int cid = addCidFont(pdf, "ABCDEF+Arial,Bold", "/WinCharSet 128");
    const int glyph = pdf.addStream("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f");
    const int type3 =
        pdf.add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 "
                "0.001 0 0] /CharProcs << /A " +
                std::to_string(glyph) +
                " 0 R >> /Encoding << /Type /Encoding /Differences [65 /A] >> "
                "/FirstChar 65 /LastChar 65 /Widths [1000] /Resources << >> >>");
    const std::string file = test::onePagePdf(
        pdf,
        "<< /F1 " + std::to_string(fullWidth) + " 0 R /F2 " + std::to_string(cid) + " 0 R /F3 " +
            std::to_string(type3) + " 0 R /F4 " + std::to_string(pdf.add(kHelvetica)) + " 0 R >>",
        "BT /F1 16 Tf 100 700 Td (A) Tj /PointText << /Vertical 1 >> BDC (A) Tj EMC (A) Tj ET\n"
        "BT /F3 12 Tf 100 600 Td (AA) Tj ET\n"
        "BT 0 0 1 rg /F4 1 Tf 0 12 -12 0 300 400 Tm (Up) Tj 3 Tr (Hidden) Tj 0 Tr ET\n"
        "BT /F4 1 Tf 12 0 4 12 100 300 Tm (Slanted) Tj ET\n"
        "BT /F2 12 Tf 100.7 500.3 Td <00410042> Tj ET");
    const DisplayedText expected = test::displayPdfText(file, 1, 144);
    // 16 glyphs: 3 from F1, 2 from the Type 3 font, 2 from "Up", 7 from "Slanted" and 2 from the
    // CID codes. "Hidden" gives none, being drawn in mode 3.
    ASSERT_EQ(expected.glyphs.size(), 16u);
    EXPECT_EQ(expected.charSet, 128u);

    test::RenderedDocument document(file);
    // Reset as displayText does, so the character set read afterwards comes from this recording.
    SetCharSet(0);
    const auto runs = test::elementsOf(document.record(1, 144), ELEMENT_TEXT);
    EXPECT_EQ(PageBitmap().GetCharSet(), 128u);
    ASSERT_EQ(runs.size(), expected.glyphs.size());
    // The runs are compared in recorded order, so the two devices must also emit the glyphs in the
    // same sequence.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TextRun& run = *runs[i]->text;
        const test::RecordedGlyph& want = expected.glyphs[i];
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(run.text), std::size_t(run.length)),
                  want.text)
            << i;
        EXPECT_EQ(run.faceName, want.face) << i;
        EXPECT_EQ(run.x, want.x) << i;
        EXPECT_EQ(run.y, want.y) << i;
        EXPECT_EQ(run.fontWidth, want.fontWidth) << i;
        EXPECT_EQ(run.fontHeight, want.fontHeight) << i;
        EXPECT_EQ(run.bold, want.bold) << i;
        EXPECT_EQ(run.italic, want.italic) << i;
        EXPECT_EQ(run.angle, want.angle) << i;
        EXPECT_EQ(run.color, want.color) << i;
    }
}

} // namespace
} // namespace quillon
