// Pages built to break a rasterizer: each must display without crashing and keep what it can.
#include "rendered_page.h"

#include "raster/device_coords.h"
#include "surface/drawing_surface.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::elementsOf;
using test::makePdf;
using test::PdfWriter;
using test::RenderedDocument;

class HostilePages : public ::testing::Test {
  protected:
    test::IsolatedUser user;
};

// A count of zero or less gives an empty string.
std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST_F(HostilePages, BrokenContentStillDrawsWhatItCan) {
    // Each content fills the page red first, then follows with broken syntax: stray delimiters and
    // an unclosed string; an unknown font and "re" with too many operands; 400-digit numbers, a
    // missing XObject and an inline image with no end; and a zero matrix and NaN in cm.
    const std::string contents[] = {
        "1 0 0 rg 0 0 612 792 re f ] ] >> /X Tf (unterminated",
        "1 0 0 rg BT /NoFont 12 Tf (x) Tj ET 1 2 3 4 5 6 7 8 9 re 0 0 612 792 re f",
        "1 0 0 rg 0 0 612 792 re f " + std::string(400, '9') + " 0 0 " + std::string(400, '9') +
            " 0 0 cm 0 0 1 1 re f "
            "/Missing Do BI ID xx",
        "1 0 0 rg 0 0 612 792 re f 0 0 0 0 0 0 cm 0 0 m 10 10 l S q 1 0 0 1 nan nan cm Q",
    };
    for (const auto& content : contents) {
        RenderedDocument doc(makePdf({{content}}));
        doc.paint(1);
        // The red fill survived everything after it. Recording runs the same content a second
        // time.
        EXPECT_EQ(PageBitmap().GetPixel(300, 300), RGB(255, 0, 0)) << content;
        doc.record(1);
    }
}

// Shadings whose geometry is huge, of no size or beyond numbers: painted or left to the engine, the
// page displays, and the shading paints nowhere outside the page.
TEST_F(HostilePages, ShadingsOfAbsurdGeometry) {
    // A type 2 function with N 1 blends linearly from green to blue over 0 to 1.
    const std::string function = "/Function << /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >>";
    // The length is given because the bytes contain NULs, and a char literal alone would stop at
    // the first one.
    const std::string triangle = std::string("\0\0\0\0\0\xFF\0\0\0\xFF\xFF\0\0\0\xFF\0\0\xFF\xFF", 18);
    // A free-form triangle shading with 16-bit coordinates. The decode argument sets the x and y
    // ranges; the three colour ranges follow as 0 1.
    auto mesh = [&](const std::string& decode) {
        return "<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 "
               "/BitsPerFlag 8 "
               "/Decode [" +
               decode + " 0 1 0 1 0 1] /Length " + std::to_string(triangle.size()) + " >>\nstream\n" +
               triangle + "\nendstream";
    };
    // Axial shadings of near-zero and enormous length, radial shadings with zero, huge and
    // negative radii or a far centre, and meshes with huge, tiny and mixed coordinate ranges.
    const std::string shadings[] = {
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1e-30 0] /Extend [true true] " + function +
            " >>",
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [-1e300 0 1e300 1e300] /Extend [true true] " +
            function + " >>",
        "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [10 10 0 10 10 0] /Extend [true true] " + function +
            " >>",
        "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 1e300 5 5 -1e300] /Extend [true true] " +
            function + " >>",
        "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 10 1e30 0 10] /Extend [true true] " +
            function + " >>",
        mesh("-1e300 1e300 -1e300 1e300"),
        mesh("0 1e-30 0 1e-30"),
        mesh("-1e30 1e30 0 1"),
    };
    for (const std::string& shading : shadings) {
        // Each shading is drawn unscaled, shrunk by 1e-30 and grown by 1e30.
        for (const std::string matrix : {"", "1e-30 0 0 1e-30 0 0 cm ", "1e30 0 0 1e30 0 0 cm "}) {
            PdfWriter pdf;
            const int sh = pdf.add(shading);
            RenderedDocument doc(
                makePdf(pdf, {{"1 0 0 rg 0 0 612 792 re f q " + matrix + "/Sh sh Q 1 0 0 rg 0 0 9 9 re f",
                               "<< /Shading << /Sh " + std::to_string(sh) + " 0 R >> >>"}}));
            for (const PageElement* image : elementsOf(doc.record(1), ELEMENT_IMAGE)) {
                EXPECT_GE(image->image->x, 0) << shading << matrix;
                EXPECT_GE(image->image->y, 0) << shading << matrix;
                EXPECT_LE(image->image->x + image->image->width, 612) << shading << matrix;
                EXPECT_LE(image->image->y + image->image->height, 792) << shading << matrix;
            }
            doc.paint(1);
            EXPECT_EQ(PageBitmap().GetPixel(3, 788), RGB(255, 0, 0))
                << shading << matrix << ": the page went on";
        }
    }
}

TEST_F(HostilePages, DeepSavesAndUnbalancedMarkedContent) {
    // 20000 saves against 19999 restores leave one state open. The second page closes 1004
    // marked-content spans but opens only 500.
    RenderedDocument doc(makePdf({{repeated("q ", 20000) + "0 0 10 10 re W n" + repeated(" Q", 19999)},
                                  {repeated("/Span << /MCID 0 >> BDC ", 500) + "EMC EMC EMC EMC " +
                                   repeated("EMC ", 1000) + "1 0 0 rg 0 0 612 792 re f"}}));
    doc.record(1);
    doc.paint(2);
    EXPECT_EQ(PageBitmap().GetPixel(300, 300), RGB(255, 0, 0));
}

TEST_F(HostilePages, AbsurdPageSizeKeepsThePageObjectButNoBitmap) {
    // The largest page a PDF may have, at 144 dpi: more pixels than the bitmap limit allows.
    RenderedDocument doc(makePdf({{"1 0 0 rg 0 0 100 100 re f", "<< >>", "", 14400, 14400}}));
    PageBitmap().Destroy(); // recording makes none; one left by an earlier page would stay
    const PageObject& page = doc.record(1, 144);
    // 14400 units / 72 × 144 dpi = 28800 pixels a side.
    EXPECT_EQ(page.width, 28800);
    EXPECT_EQ(page.height, 28800);
    // Even without a bitmap, the red rectangle is still recorded as one polygon.
    EXPECT_EQ(elementsOf(page, ELEMENT_POLYGON).size(), 1u);
    EXPECT_FALSE(PageBitmap().IsCreated());
    doc.paint(1, 144);
    // Painting created no bitmap either, so there is nothing to copy.
    EXPECT_EQ(PageBitmap().CopyToGlobalMemory(), nullptr);
}

TEST_F(HostilePages, ImagesWhoseSizeDoesNotMatchTheirData) {
    PdfWriter pdf;
    // 1,000,000 × 1,000,000 RGB with 3 bytes. Next, 4×4 RGB needs 48 bytes but gets 3. Then a
    // 99999² mask with 1 byte, and a 64×64 mask that needs 512 bytes but gets 1.
    const int huge = pdf.addStream("abc", "/Type /XObject /Subtype /Image /Width 1000000 /Height 1000000 "
                                          "/ColorSpace /DeviceRGB /BitsPerComponent 8");
    const int shortData =
        pdf.addStream(std::string(3, '\0'), "/Type /XObject /Subtype /Image /Width 4 /Height 4 "
                                            "/ColorSpace /DeviceRGB /BitsPerComponent 8");
    const int hugeMask = pdf.addStream("\x00", "/Type /XObject /Subtype /Image /Width 99999 /Height 99999 "
                                               "/ImageMask true /BitsPerComponent 1");
    const int shortMask =
        pdf.addStream(std::string(1, '\0'), "/Type /XObject /Subtype /Image /Width 64 /Height 64 "
                                            "/ImageMask true /BitsPerComponent 1");
    auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
    // All four are drawn at 100 units, then B and D under a 1e9 scale centred on the page, then D
    // turned a quarter. The red square comes last.
    RenderedDocument doc(makePdf(pdf, {{"q 100 0 0 100 0 0 cm /A Do /B Do /C Do /D Do Q "
                                        "q 1000000000 0 0 1000000000 -500000000 -500000000 cm /B Do /D Do Q "
                                        "q 0 100 -100 0 100 100 cm /D Do Q "
                                        "1 0 0 rg 300 300 10 10 re f",
                                        "<< /XObject << /A " + ref(huge) + " /B " + ref(shortData) + " /C " +
                                            ref(hugeMask) + " /D " + ref(shortMask) + " >> >>"}}));
    doc.paint(1);
    // The square spans y 300 to 310, and 792 − 305 = 487 is its middle row counted from the top.
    EXPECT_EQ(PageBitmap().GetPixel(305, 487), RGB(255, 0, 0));
    EXPECT_GE(elementsOf(doc.record(1), ELEMENT_IMAGE).size(), 2u);
}

// Images whose data ends before their first row: nothing to keep, and nothing to whiten either.
TEST_F(HostilePages, ImagesWithoutAnyRow) {
    PdfWriter pdf;
    // The first image's data is not a valid deflate stream. The second has no bytes at all, under
    // a two-entry indexed palette.
    const int broken = pdf.addStream("not deflated", "/Type /XObject /Subtype /Image /Width 64 /Height 64 "
                                                     "/ColorSpace /DeviceGray /BitsPerComponent 8 "
                                                     "/Filter /FlateDecode");
    const int empty =
        pdf.addStream("", "/Type /XObject /Subtype /Image /Width 8 /Height 8 "
                          "/ColorSpace [/Indexed /DeviceRGB 1 <ffffff000000>] /BitsPerComponent 4");
    auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
    RenderedDocument doc(
        makePdf(pdf, {{"q 100 0 0 100 0 0 cm /A Do Q q 90 0 0 120 100 100 cm /B Do Q "
                       "1 0 0 rg 300 300 10 10 re f",
                       "<< /XObject << /A " + ref(broken) + " /B " + ref(empty) + " >> >>"}}));
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(305, 487), RGB(255, 0, 0));
    doc.record(1);
}

TEST_F(HostilePages, LinksWithoutTargetsOrWithAbsurdRectangles) {
    PdfWriter pdf;
    // Link a has 40-digit rectangle numbers and a 30-digit border width. Link b has a string for
    // Rect, c has no Rect, and d has only three numbers. A dangling 77 0 R and a bare 5 follow in
    // /Annots.
    const int a = pdf.add("<< /Type /Annot /Subtype /Link /Rect [0 0 " + std::string(40, '9') + " -" +
                          std::string(40, '9') + "] /Border [0 0 " + std::string(30, '9') +
                          "] /A << /S /URI "
                          "/URI (u) >> >>");
    const int b = pdf.add("<< /Type /Annot /Subtype /Link /Rect (no) /A << /S /GoTo /D 5 >> >>");
    const int c = pdf.add("<< /Type /Annot /Subtype /Link /A << /S /Launch >> >>");
    const int d = pdf.add("<< /Type /Annot /Subtype /Link /Rect [1 2 3] /Dest [/Fit] >>");
    RenderedDocument doc(
        makePdf(pdf, {{"", "<< >>",
                       "/Annots [" + std::to_string(a) + " 0 R " + std::to_string(b) + " 0 R " +
                           std::to_string(c) + " 0 R " + std::to_string(d) + " 0 R 77 0 R 5]"}}));
    doc.record(1);
    // Only the URI link with a numeric rectangle is kept.
    ASSERT_EQ(doc.device().links().size(), 1u);
    EXPECT_EQ(doc.device().links()[0].target, "actionURI:u");
    EXPECT_EQ(doc.device().links()[0].left, 0);
    // The out-of-range rectangle value comes out as kCoordinateLimit.
    EXPECT_EQ(doc.device().links()[0].bottom, int(kCoordinateLimit));
    doc.paint(1); // painting adds the page's links to the list
    // The list is not cleared between recording and painting, so the same link now appears twice.
    EXPECT_EQ(doc.device().links().size(), 2u);
}

} // namespace
} // namespace quillon
