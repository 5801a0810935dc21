// Smooth shadings become one picture each: every pixel whose centre the shading covers shows the
// shading's colour there, within the page and the clip, and nothing else of the page changes.
#include "rendered_page.h"

#include "surface/drawing_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quillon {
namespace {

using test::elementsOf;
using test::makePdf;
using test::RenderedDocument;

class ShadingPictures : public ::testing::Test {
  protected:
    test::IsolatedUser user;
};

struct Rgb {
    double red, green, blue; // 0 to 255
};

std::string word(int value) {
    return {char(value >> 8), char(value & 0xFF)};
}

// A vertex or control point of a mesh over (0, 0) to (100, 100) in page points, as 16-bit
// coordinates, with a flag byte before it where the mesh has one there.
std::string point(double x, double y) {
    return word(int(x / 100 * 65535 + 0.5)) + word(int(y / 100 * 65535 + 0.5));
}

// A shading in the lower left of a page of 200 x 200 points (at 72 dpi a point is a pixel), the
// colour it should show at a point of the page, and how far within what it covers a point is
// (negative outside).
struct ShadingCase {
    const char* name;
    std::string object;
    std::function<Rgb(double x, double y)> colorAt;
    std::function<double(double x, double y)> inside;
    std::string matrix = ""; // a cm operator's operands, for the shading's space
    // The picture's own size where it is the same all along its rows or columns (one column or
    // row, stretched over the box); otherwise the box's.
    int columns = 80, rows = 80;
};

std::string meshObject(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// The twelve points of a Coons patch over the square: up the left side, along the top, down the
// right side and back along the bottom. The right side's two inner control points are at x = bend:
// at 100 the sides are straight, below it the right side bends in.
std::string squarePatchPoints(double bend) {
    const double third = 100. / 3;
    std::string points;
    for (int k = 0; k < 12; ++k) {
        const double x = k < 3 ? 0 : k < 6 ? third * (k - 3) : k == 6 ? 100 : k < 9 ? bend : third * (12 - k);
        const double y = k < 3 ? third * k : k < 6 ? 100 : k < 9 ? third * (9 - k) : 0;
        points += point(x, y);
    }
    return points;
}

std::vector<ShadingCase> meshCases() {
    const std::string rgb =
        "/ColorSpace /DeviceRGB /BitsPerComponent 8 /BitsPerFlag 8 /BitsPerCoordinate 16 ";
    const std::string function = "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
    auto redToBlue = [](double t) { return Rgb{255 * (1 - t), 0, 255 * t}; };
    // One triangle, corners (0, 0), (100, 0) and (0, 100).
    const std::string a = '\0' + point(0, 0), b = '\0' + point(100, 0), c = '\0' + point(0, 100);
    auto withinTriangle = [](double x, double y) { return 100 - x - y; };
    // Bent in with control points at x = 70, the right side runs at x = 100 - 90 t (1 - t), y = 100 t.
    auto withinBentSquare = [](double x, double y) { return 100 - 90 * (y / 100) * (1 - y / 100) - x; };
    return {
        {"triangle, colours at the corners",
         meshObject("/ShadingType 4 " + rgb + "/Decode [0 100 0 100 0 1 0 1 0 1]",
                    a + std::string("\xFF\0\0", 3) + b + std::string("\0\xFF\0", 3) + c +
                        std::string("\0\0\0", 3)),
         [](double x, double y) {
             return Rgb{255 * (1 - x / 100 - y / 100), 255 * x / 100, 0};
         },
         withinTriangle},
        {"triangle, a parameter at the corners",
         meshObject("/ShadingType 4 " + rgb + "/Decode [0 100 0 100 0 1] " + function,
                    a + '\0' + b + '\xFF' + c + '\0'),
         [=](double x, double) { return redToBlue(x / 100); }, withinTriangle},
        // Colours at (0, 0), (0, 100), (100, 100) and (100, 0).
        {"patch, colours at the corners",
         meshObject("/ShadingType 6 " + rgb + "/Decode [0 100 0 100 0 1 0 1 0 1]",
                    '\0' + squarePatchPoints(100) + std::string("\xFF\0\0\xFF\xFF\0\0\xFF\xFF\0\0\xFF", 12)),
         [](double x, double y) {
             return Rgb{255 * (1 - x / 100), 255 * y / 100, 255 * x / 100};
         },
         [](double, double) { return 100.; }},
        // Whatever the bend, the patch's parameter runs with y.
        {"patch bent in, a parameter at the corners",
         meshObject("/ShadingType 6 " + rgb + "/Decode [0 100 0 100 0 1] " + function,
                    '\0' + squarePatchPoints(70) + std::string("\0\xFF\xFF\0", 4)),
         [=](double, double y) { return redToBlue(y / 100); }, withinBentSquare},
    };
}

// From red at the start to green at the end.
std::vector<ShadingCase> gradientCases() {
    auto shading = [](const std::string& entries) {
        return "<< " + entries +
               " /ColorSpace /DeviceRGB /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] "
               "/N 1 >> "
               ">>";
    };
    auto redToGreen = [](double t) {
        t = std::clamp(t, 0., 1.);
        return Rgb{255 * (1 - t), 255 * t, 0};
    };
    auto everywhere = [](double, double) { return 100.; };
    // Along x from 30 to 70; circles around (50, 50) of radius 0 to 40.
    auto alongTheAxis = [=](double x, double) { return redToGreen((x - 30) / 40); };
    auto outward = [=](double x, double y) { return redToGreen(std::hypot(x - 50, y - 50) / 40); };
    return {
        {"axial, not extended", shading("/ShadingType 2 /Coords [30 0 70 0]"), alongTheAxis,
         [](double x, double) { return std::min(x - 30, 70 - x); }, "", 80, 1},
        {"axial, extended past both ends", shading("/ShadingType 2 /Coords [30 0 70 0] /Extend [true true]"),
         alongTheAxis, everywhere, "", 80, 1},
        // Turned a quarter to the left and moved right by 100: the axis runs up the page.
        {"axial, turned", shading("/ShadingType 2 /Coords [30 0 70 0]"),
         [=](double, double y) { return redToGreen((y - 30) / 40); },
         [](double, double y) { return std::min(y - 30, 70 - y); }, "0 1 -1 0 100 0", 1, 80},
        {"radial, not extended", shading("/ShadingType 3 /Coords [50 50 0 50 50 40]"), outward,
         [](double x, double y) { return 40 - std::hypot(x - 50, y - 50); }},
        {"radial, extended past its end",
         shading("/ShadingType 3 /Coords [50 50 0 50 50 40] /Extend [false true]"), outward, everywhere},
        // The same turning: the circles' centre (50, 30) falls on (70, 50) of the page.
        {"radial, turned", shading("/ShadingType 3 /Coords [50 30 0 50 30 40]"),
         [=](double x, double y) { return redToGreen(std::hypot(x - 70, y - 50) / 40); },
         [](double x, double y) { return 40 - std::hypot(x - 70, y - 50); }, "0 1 -1 0 100 0"},
    };
}

// Paints the shading under a clip of (10, 10) to (90, 90) on blue and compares every pixel of the
// clip whose centre is clearly within what the shading covers or clearly outside it.
void expectPicture(const ShadingCase& test) {
    test::PdfWriter pdf;
    const int sh = pdf.add(test.object);
    const std::string matrix = test.matrix.empty() ? "" : test.matrix + " cm ";
    RenderedDocument doc(
        makePdf(pdf, {{"0 0 1 rg 0 0 200 200 re f 10 10 80 80 re W n " + matrix + "/Sh sh",
                       "<< /Shading << /Sh " + std::to_string(sh) + " 0 R >> >>", "", 200, 200}}));

    // The clip's box: page rows 110 to 190, columns 10 to 90.
    const auto images = elementsOf(doc.record(1), ELEMENT_IMAGE);
    ASSERT_EQ(images.size(), 1u) << test.name;
    const ImageElement& image = *images[0]->image;
    EXPECT_EQ(image.x, 10) << test.name;
    EXPECT_EQ(image.y, 110) << test.name;
    EXPECT_EQ(image.width, 80) << test.name;
    EXPECT_EQ(image.height, 80) << test.name;
    EXPECT_EQ(image.info.header.width, test.columns) << test.name;
    EXPECT_EQ(image.info.header.height, test.rows) << test.name;

    doc.paint(1);
    const ColorRef blue = RGB(0, 0, 255);
    EXPECT_EQ(PageBitmap().GetPixel(5, 195), blue) << test.name << ": outside the clip";
    int wrong = 0;
    for (int y = 110; y < 190 && wrong < 5; ++y)
        for (int x = 10; x < 90 && wrong < 5; ++x) {
            // The pixel's centre in the page's points, from its bottom left corner.
            const double px = x + 0.5, py = 200 - y - 0.5;
            const double depth = test.inside(px, py);
            const ColorRef pixel = PageBitmap().GetPixel(x, y);
            if (depth < -1.5) {
                wrong += pixel != blue;
                EXPECT_EQ(pixel, blue) << test.name << ": outside the shading at " << x << ", " << y;
            } else if (depth > 1.5) {
                const Rgb expected = test.colorAt(px, py);
                const bool near = std::abs(GetRValue(pixel) - expected.red) <= 1.5 &&
                                  std::abs(GetGValue(pixel) - expected.green) <= 1.5 &&
                                  std::abs(GetBValue(pixel) - expected.blue) <= 1.5;
                wrong += !near;
                EXPECT_TRUE(near) << test.name << " at " << x << ", " << y << ": " << std::hex << pixel;
            }
        }
}

TEST_F(ShadingPictures, MeshesShowTheColourAtEachPixelsCentreWithinTheClip) {
    for (const ShadingCase& test : meshCases())
        expectPicture(test);
}

TEST_F(ShadingPictures, AxialAndRadialShadingsShowTheColourAtEachPixelsCentreWithinTheClip) {
    for (const ShadingCase& test : gradientCases())
        expectPicture(test);
}

// A shading as the pattern of a stroke: the engine clips to the stroke's outline, which only its own
// box of the clip follows; the picture keeps within that box, not the whole page.
TEST_F(ShadingPictures, AShadedStrokePaintsWithinTheStrokesBox) {
    test::PdfWriter pdf;
    const int pattern =
        pdf.add("<< /PatternType 2 /Shading << /ShadingType 2 /Coords [30 0 70 0] /ColorSpace "
                "/DeviceRGB /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 "
                ">> >> >>");
    RenderedDocument doc(
        makePdf(pdf, {{"0 0 1 rg 0 0 200 200 re f /Pattern CS /P SCN 4 w 20 50 m 80 50 l S",
                       "<< /Pattern << /P " + std::to_string(pattern) + " 0 R >> >>", "", 200, 200}}));
    const auto images = elementsOf(doc.record(1), ELEMENT_IMAGE);
    ASSERT_EQ(images.size(), 1u);
    const ImageElement& image = *images[0]->image;
    // The stroke covers x 20 to 80 and page rows 148 to 152, give or take a pixel.
    EXPECT_GE(image.x, 17);
    EXPECT_LE(image.x + image.width, 83);
    EXPECT_GE(image.y, 145);
    EXPECT_LE(image.y + image.height, 155);
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(50, 100), RGB(0, 0, 255));
    // The pixel's centre is at x = 50.5 of the axis from 30 to 70.
    const ColorRef middle = PageBitmap().GetPixel(50, 150);
    EXPECT_NEAR(GetRValue(middle), 255 * (1 - 20.5 / 40), 1.5);
    EXPECT_NEAR(GetGValue(middle), 255 * 20.5 / 40, 1.5);
}

} // namespace
} // namespace quillon
