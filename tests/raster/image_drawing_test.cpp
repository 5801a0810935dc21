/*
 * Tests how images and stencil masks on a PDF page end up in the rendered page bitmap, in the
 * page's recorded elements, and, for DCT-compressed masks, as files on disk. Each test builds a
 * PDF in memory with PdfWriter and makePdf, renders a page with RenderedDocument::paint, then
 * reads pixels through PageBitmap() and elements through doc.record. A page must be painted before
 * its pixels are read, and each paint replaces what PageBitmap() shows. The tests read the
 * user-space point (x, y) at bitmap column x and row 792 - y. For example, GetPixel(50, 742) is
 * the point (50, 50) near the bottom left of the page.
 */
#include "rendered_page.h"

#include "surface/drawing_surface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace quillon {
namespace {

using test::elementsOf;
using test::makePdf;
using test::PdfWriter;
using test::RenderedDocument;

// Google Test builds a new fixture for each test, so every test gets its own user and temporary
// folder. The mask-file tests write only under dir.
class ImageDrawing : public ::testing::Test {
  protected:
    test::IsolatedUser user;
    test::TempDir dir;
};

// Two RGB pixels in a row: red then green.
const std::string kRedGreen("\xFF\x00\x00\x00\xFF\x00", 6);

// The page is first filled blue, then a single white pixel is stretched over the box 0..100 in
// both directions. The point (50, 50) lies inside the box, so it must show the image's off-white
// (255, 255, 250) and not the blue ground.
TEST_F(ImageDrawing, WhitePixelsAreKeptOffWhiteAndCoverTheGround) {
    PdfWriter pdf;
    const int image =
        pdf.addStream(std::string(3, '\xFF'), "/Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                              "/ColorSpace /DeviceRGB /BitsPerComponent 8");
    RenderedDocument doc(makePdf(pdf, {{"0 0 1 rg 0 0 612 792 re f 100 0 0 100 0 0 cm /Im1 Do",
                                        "<< /XObject << /Im1 " + std::to_string(image) + " 0 R >> >>"}}));
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(50, 742), RGB(255, 255, 250));
}

// Both pages draw the same red-green image into the box x 100..300, y 100..200. Page 2 scales x by
// -200 from the origin x 300, so its first sample lands on the right.
TEST_F(ImageDrawing, MirroredImageIsDrawnMirrored) {
    PdfWriter pdf;
    const int image = pdf.addStream(kRedGreen, "/Type /XObject /Subtype /Image /Width 2 /Height 1 "
                                               "/ColorSpace /DeviceRGB /BitsPerComponent 8");
    const std::string res = "<< /XObject << /Im1 " + std::to_string(image) + " 0 R >> >>";
    RenderedDocument doc(
        makePdf(pdf, {{"200 0 0 100 100 100 cm /Im1 Do", res}, {"-200 0 0 100 300 100 cm /Im1 Do", res}}));
    doc.paint(1);
    // Row 642 is user y 150, inside the box. Column 150 is in the left half (100..200) and column
    // 250 in the right half (200..300).
    EXPECT_EQ(PageBitmap().GetPixel(150, 642), RGB(255, 0, 0));
    EXPECT_EQ(PageBitmap().GetPixel(250, 642), RGB(0, 255, 0));
    doc.paint(2);
    EXPECT_EQ(PageBitmap().GetPixel(150, 642), RGB(0, 255, 0));
    EXPECT_EQ(PageBitmap().GetPixel(250, 642), RGB(255, 0, 0));
}

// A JPEG of 16 x 8 pixels: its left half red, its right half blue (quality 90, no chroma
// subsampling, so each half decodes within a step of its colour).
const std::string kRedBlueJpeg(
    "\xFF\xD8\xFF\xE0\x00\x10\x4A\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xDB\x00\x43"
    "\x00\x03\x02\x02\x03\x02\x02\x03\x03\x03\x03\x04\x03\x03\x04\x05\x08\x05\x05\x04\x04\x05\x0A\x07"
    "\x07\x06\x08\x0C\x0A\x0C\x0C\x0B\x0A\x0B\x0B\x0D\x0E\x12\x10\x0D\x0E\x11\x0E\x0B\x0B\x10\x16\x10"
    "\x11\x13\x14\x15\x15\x15\x0C\x0F\x17\x18\x16\x14\x18\x12\x14\x15\x14\xFF\xDB\x00\x43\x01\x03\x04"
    "\x04\x05\x04\x05\x09\x05\x05\x09\x14\x0D\x0B\x0D\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14"
    "\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14"
    "\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\xFF\xC0\x00\x11\x08\x00\x08\x00\x10\x03"
    "\x01\x11\x00\x02\x11\x01\x03\x11\x01\xFF\xC4\x00\x15\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x07\x08\xFF\xC4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\xFF\xC4\x00\x15\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x09\x07\xFF\xC4\x00\x14\x11\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00\x9D\x10\xC2\xA6\x02\x38\xC1"
    "\xD1\xFF\xD9",
    291);

// JPEG images come through the engine's DCT stream, whose length is unknown before the data ends:
// the picture must still get every row.
TEST_F(ImageDrawing, JpegImageIsDrawnWhole) {
    // The box spans x 100..420 and y 100..260, so each half is 160 wide. Columns 180 and 340 fall
    // in the red and blue halves.
    PdfWriter pdf;
    const int image =
        pdf.addStream(kRedBlueJpeg, "/Type /XObject /Subtype /Image /Width 16 /Height 8 "
                                    "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode");
    RenderedDocument doc(makePdf(pdf, {{"320 0 0 160 100 100 cm /Im1 Do",
                                        "<< /XObject << /Im1 " + std::to_string(image) + " 0 R >> >>"}}));
    doc.paint(1);
    // JPEG decoding is lossy, so each channel is allowed to differ by up to 3 from the colour it
    // encodes.
    const auto near = [](ColorRef pixel, int r, int g, int b) {
        return std::abs(GetRValue(pixel) - r) <= 3 && std::abs(GetGValue(pixel) - g) <= 3 &&
               std::abs(GetBValue(pixel) - b) <= 3;
    };
    // The box covers bitmap rows 792 - 260 = 532 down to 792 - 100 = 692, so rows 545 and 685 sit
    // just inside its top and bottom. A short image would leave the lower rows unpainted.
    for (const int y : {545, 610, 685}) { // near the top, the middle and the bottom row of the image
        EXPECT_TRUE(near(PageBitmap().GetPixel(180, y), 255, 0, 0)) << "left half at y " << y;
        EXPECT_TRUE(near(PageBitmap().GetPixel(340, y), 0, 0, 255)) << "right half at y " << y;
    }
}

// The image is four samples stretched 400 wide over a black page, so each sample covers 100 units
// and is read at its centre, x = 50 + 100 * index.
TEST_F(ImageDrawing, ColourKeyedPixelsCoverWithTheKeyColour) {
    // Indexed image of four pixels 0 1 2 3 with colour key [3 3].
    PdfWriter pdf;
    const int image =
        pdf.addStream(std::string("\x00\x01\x02\x03", 4),
                      "/Type /XObject /Subtype /Image /Width 4 /Height 1 /BitsPerComponent 8 "
                      "/ColorSpace [/Indexed /DeviceRGB 3 <FF000000FF000000FF000000>] /Mask [3 3]");
    RenderedDocument doc(makePdf(pdf, {{"0 0 0 rg 0 0 612 792 re f 400 0 0 100 0 0 cm /Im1 Do",
                                        "<< /XObject << /Im1 " + std::to_string(image) + " 0 R >> >>"}}));
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(50, 742), RGB(255, 0, 0));
    EXPECT_EQ(PageBitmap().GetPixel(150, 742), RGB(0, 255, 0));
    EXPECT_EQ(PageBitmap().GetPixel(250, 742), RGB(0, 0, 255));
    // The keyed sample must paint (250, 255, 255) rather than let the black ground show through.
    EXPECT_EQ(PageBitmap().GetPixel(350, 742), RGB(250, 255, 255));
}

// The mask array gives a min-max pair for each component: R 0..20, G 20..20, B 0..100. The first
// pixel fits all three ranges and is keyed. The second pixel's blue of 200 lies outside its range,
// so that pixel is drawn as stored.
TEST_F(ImageDrawing, RgbColourKeyNeedsEveryComponentInRange) {
    // Pixels (10, 20, 30) and (10, 20, 200); key ranges accept only the first.
    PdfWriter pdf;
    const int image = pdf.addStream(std::string("\x0A\x14\x1E\x0A\x14\xC8", 6),
                                    "/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 "
                                    "/ColorSpace /DeviceRGB /Mask [0 20 20 20 0 100]");
    RenderedDocument doc(makePdf(pdf, {{"200 0 0 100 0 0 cm /Im1 Do",
                                        "<< /XObject << /Im1 " + std::to_string(image) + " 0 R >> >>"}}));
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(50, 742), RGB(250, 255, 255));
    EXPECT_EQ(PageBitmap().GetPixel(150, 742), RGB(10, 20, 200));
}

// The page is filled red and the fill colour is then set to white. The mask's painting sample must
// come out as (255, 255, 240), and its non-painting sample must leave the red ground.
TEST_F(ImageDrawing, WhiteStencilMaskPaintsBlue240AndLeavesTheRest) {
    // A 2x1 mask: sample 0 paints (left), sample 1 does not (right).
    PdfWriter pdf;
    const int mask =
        pdf.addStream(std::string("\x40", 1), "/Type /XObject /Subtype /Image /Width 2 /Height 1 "
                                              "/ImageMask true /BitsPerComponent 1");
    RenderedDocument doc(makePdf(pdf, {{"1 0 0 rg 0 0 612 792 re f 1 1 1 rg 200 0 0 100 0 0 cm /M1 Do",
                                        "<< /XObject << /M1 " + std::to_string(mask) + " 0 R >> >>"}}));
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(50, 742), RGB(255, 255, 240));
    EXPECT_EQ(PageBitmap().GetPixel(150, 742), RGB(255, 0, 0)) << "unpainted mask pixels leave the page";
}

// The box spans x -100..100. The red sample covers -100..0, off the page, and the green sample
// covers 0..100. Nothing is filled behind the image, so x 101 is the plain white page.
TEST_F(ImageDrawing, ImageHalfOffTheLeftEdgeKeepsItsScale) {
    PdfWriter pdf;
    const int image = pdf.addStream(kRedGreen, "/Type /XObject /Subtype /Image /Width 2 /Height 1 "
                                               "/ColorSpace /DeviceRGB /BitsPerComponent 8");
    RenderedDocument doc(makePdf(pdf, {{"200 0 0 100 -100 0 cm /Im1 Do",
                                        "<< /XObject << /Im1 " + std::to_string(image) + " 0 R >> >>"}}));
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(10, 742), RGB(0, 255, 0)) << "the red half lies off the page";
    EXPECT_EQ(PageBitmap().GetPixel(99, 742), RGB(0, 255, 0));
    EXPECT_EQ(PageBitmap().GetPixel(101, 742), kWhite);
    // The recorded element keeps the full drawn width of 200 even though half of it lies off the
    // page.
    const auto images = elementsOf(doc.record(1), ELEMENT_IMAGE);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->image->x, -99) << "-100 rounds toward zero";
    EXPECT_EQ(images[0]->image->width, 200);
}

// The 4 x 4 grey image is placed at -500..-460 in both directions, wholly off the page. Its 16
// sample bytes must still be consumed up to EI, so that the following Q and the red fill run. A
// red pixel at (300, 300) shows the content went on after the image.
TEST_F(ImageDrawing, InlineImageOffThePageKeepsTheContentInStep) {
    RenderedDocument doc(makePdf({{"q 10 0 0 10 -500 -500 cm BI /W 4 /H 4 /BPC 8 /CS /G ID " +
                                   std::string(16, 'E') + " EI Q 1 0 0 rg 0 0 612 792 re f"}}));
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(300, 300), RGB(255, 0, 0));
}

// The smallest JPEG a decoder accepts is not needed: the mask is copied, never decoded.
const std::string kJpegBytes("\xFF\xD8\xFF\xE0"
                             "fake jpeg body"
                             "\xFF\xD9",
                             20);

// The same DCT mask is drawn twice with the fill colour black, yet the point (50, 50) must stay
// white, because such masks are saved rather than painted.
TEST_F(ImageDrawing, DctMaskIsKeptAsAFileAndNotDrawn) {
    PdfWriter pdf;
    const int mask =
        pdf.addStream(kJpegBytes, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true "
                                  "/BitsPerComponent 1 /Filter /DCTDecode");
    const std::string pdfText = makePdf(pdf, {{"0 0 0 rg 100 0 0 100 0 0 cm /M1 Do /M1 Do",
                                               "<< /XObject << /M1 " + std::to_string(mask) + " 0 R >> >>"}});
    const std::string folder = dir.file("cache/quillon/tmp");
    // A link planted where the first file goes is replaced, not followed.
    std::filesystem::create_directories(dir.file("cache/quillon"));
    test::writeFile(dir.file("victim"), "keep");
    // A symbolic link to victim is placed at the exact name the first mask file will take, before
    // anything is rendered.
    ASSERT_EQ(symlink(dir.file("victim").c_str(), (folder + "-000.jpg").c_str()), 0);

    // File names are formed from this folder text plus a numbered suffix, as the checks below read
    // them: folder + "-000.jpg" for the first mask.
    RenderedDocument doc(pdfText, folder);
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(50, 742), kWhite);
    // The file must hold the stream's bytes exactly. It must be a regular file, and victim must
    // still read "keep", so the link was not written through.
    EXPECT_EQ(test::readFile(folder + "-000.jpg"), kJpegBytes);
    EXPECT_FALSE(std::filesystem::exists(folder + "-001.jpg")) << "a mask drawn again is kept once";
    EXPECT_FALSE(std::filesystem::is_symlink(folder + "-000.jpg"));
    EXPECT_EQ(test::readFile(dir.file("victim")), "keep");
    EXPECT_EQ(doc.device().maskFiles().counter(), 1);
}

// A document of many large masks leaves no more than the bound behind; the masks beyond it are
// neither kept nor drawn, and the content after inline ones goes on.
TEST_F(ImageDrawing, MaskFilesStopAtTheirBound) {
    PdfWriter pdf;
    // Each mask's data is 1 MiB of filler between the JPEG start and end markers, 1048580 bytes in
    // all.
    const std::string big = "\xFF\xD8" + std::string(1 << 20, 'j') + "\xFF\xD9";
    std::string content = "0 0 0 rg 100 0 0 100 0 0 cm ", resources;
    // Each of the twelve masks is drawn twice, so repeated draws must not add files beyond the
    // first one each.
    for (int i = 0; i < 12; ++i) {
        const int mask =
            pdf.addStream(big, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true "
                               "/BitsPerComponent 1 /Filter /DCTDecode");
        content += "/M" + std::to_string(i) + " Do /M" + std::to_string(i) + " Do ";
        resources += "/M" + std::to_string(i) + " " + std::to_string(mask) + " 0 R ";
    }
    // An inline DCT mask follows the XObjects. Under the 100-unit scale, the red rectangle covers
    // 0..600 by 0..700, which includes the point (300, 492), read as pixel (300, 300). That pixel
    // being red shows the content after the inline image was still run.
    content += "BI /W 8 /H 8 /IM true /F /DCT ID " + big + " EI 1 0 0 rg 0 0 6 7 re f";
    const std::string folder = dir.file("cache/quillon/tmp");
    RenderedDocument doc(makePdf(pdf, {{content, "<< /XObject << " + resources + ">> >>"}}), folder);
    doc.paint(1);
    EXPECT_EQ(PageBitmap().GetPixel(300, 300), RGB(255, 0, 0));
    EXPECT_TRUE(doc.device().maskFiles().full());
    std::uintmax_t total = 0;
    int files = 0;
    // Every entry in the folder the mask files go to is summed, so any file left behind counts
    // against the bound.
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("cache/quillon")))
        total += entry.file_size(), ++files;
    EXPECT_LE(total, kMaskFileBytesPerDocument);
    // Integer division: only as many whole masks of big.size() bytes as fit within the bound are
    // kept. Any mask that would cross it is dropped whole.
    EXPECT_EQ(files, int(kMaskFileBytesPerDocument / big.size()));
}

TEST_F(ImageDrawing, MaskFilesGoToThePrivateCacheFolder) {
    // The variable stays set for this test's scope only, so the default folder is taken from it.
    test::ScopedEnv cache("XDG_CACHE_HOME", dir.file("xdg"));
    EXPECT_EQ(defaultMaskFolderText(), dir.file("xdg") + "/quillon/tmp");
    PdfWriter pdf;
    const int mask =
        pdf.addStream(kJpegBytes, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true "
                                  "/BitsPerComponent 1 /Filter /DCTDecode");
    RenderedDocument doc(makePdf(pdf, {{"100 0 0 100 0 0 cm /M1 Do",
                                        "<< /XObject << /M1 " + std::to_string(mask) + " 0 R >> >>"}}),
                         defaultMaskFolderText());
    doc.paint(1);
    EXPECT_EQ(test::readFile(dir.file("xdg/quillon/tmp-000.jpg")), kJpegBytes);
    // The folder holding the mask files must grant no permission bits to group or others.
    const auto perms = std::filesystem::status(dir.file("xdg/quillon")).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

// Each sample's colour as its colour space and decode array make it, through every way the rows
// are converted: one component, three device RGB components one by one, and pixel by pixel.
TEST_F(ImageDrawing, SamplesTakeTheColoursOfTheirColourSpace) {
    // kWhiteImage is what a white sample is expected to paint, and kKeyed is what a colour-keyed
    // sample is expected to paint.
    const ColorRef kWhiteImage = RGB(255, 255, 250), kKeyed = RGB(250, 255, 255);
    // Each case gives a dictionary fragment appended after Width and Height, the raw sample bytes
    // for four pixels, and the colour expected at each pixel.
    const struct {
        const char* name;
        std::string dictionary;
        std::string samples;
        std::vector<ColorRef> colors;
    } cases[] = {
        {"grey, 4 bits, inverted",
         "/ColorSpace /DeviceGray /BitsPerComponent 4 /Decode [1 0]",
         std::string("\x05\xFA", 2),
         {kWhiteImage, RGB(170, 170, 170), RGB(0, 0, 0), RGB(85, 85, 85)}},
        {"indexed, 2 bits",
         "/ColorSpace [/Indexed /DeviceRGB 3 <FF000000FF000000FFFFFFFF>] /BitsPerComponent 2",
         std::string("\xE4", 1),
         {kWhiteImage, RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 0, 0)}},
        {"RGB with a decode array",
         "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [1 0 0 1 0 0.5]",
         std::string("\x20\x40\xFF\xFF\x00\x00\x00\xFF\xFF\x00\xFF\x00", 12),
         {RGB(223, 64, 128), RGB(0, 0, 0), RGB(255, 255, 128), RGB(255, 255, 0)}},
        {"RGB 4 bits, colour key",
         "/ColorSpace /DeviceRGB /BitsPerComponent 4 /Mask [0 15 3 3 0 15]",
         std::string("\xF3\x0F\xFF\x03\xFF\x00", 6),
         {kKeyed, kWhiteImage, kKeyed, RGB(255, 0, 0)}},
        {"CMYK, colour key, repeated pixels",
         "/ColorSpace /DeviceCMYK /BitsPerComponent 8 /Mask [5 10 5 10 5 10 5 10]",
         std::string(4, '\0') + std::string(8, '\x09') + std::string(4, '\0'),
         {kWhiteImage, kKeyed, kKeyed, kWhiteImage}},
    };
    // Each case gets its own writer and document. The 4 x 1 image is stretched 400 wide over a
    // black page, so pixel x is read at column 50 + 100 * x, row 742 (user y 50).
    for (const auto& c : cases) {
        PdfWriter pdf;
        const int image =
            pdf.addStream(c.samples, "/Type /XObject /Subtype /Image /Width 4 /Height 1 " + c.dictionary);
        RenderedDocument doc(makePdf(pdf, {{"0 0 0 rg 0 0 612 792 re f 400 0 0 100 0 0 cm /Im1 Do",
                                            "<< /XObject << /Im1 " + std::to_string(image) + " 0 R >> >>"}}));
        doc.paint(1);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PageBitmap().GetPixel(50 + 100 * x, 742), c.colors[std::size_t(x)])
                << c.name << ", pixel " << x;
    }
}

// Rows are written where the image's orientation puts them: images are mirrored but never turned,
// masks are turned but never mirrored.
TEST_F(ImageDrawing, TurnedAndFlippedImagesAndMasksLandWhereTheirOrientationPutsThem) {
    const ColorRef kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
    // A 2 x 2 image: red, green over blue, green; a mask of the same size painting the top left only.
    const std::string image("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\xFF\x00", 12);
    const std::string mask("\x7F\xFF", 2);
    // Case 1 is upright, case 2 is mirrored left-right, and case 3 is mirrored top-bottom. Cases 4
    // and 5 are quarter turns. For those two, the image is expected to come out as the mirrors in
    // cases 2 and 3, while the mask's painted corner moves with the turn.
    const struct {
        const char* matrix;
        ColorRef imageCorners[4]; // top left, top right, bottom left, bottom right of the box
        ColorRef maskCorners[4];
    } cases[] = {
        {"200 0 0 200 100 100", {kRed, kGreen, kBlue, kGreen}, {kRed, kBlue, kBlue, kBlue}},
        {"-200 0 0 200 300 100", {kGreen, kRed, kGreen, kBlue}, {kRed, kBlue, kBlue, kBlue}},
        {"200 0 0 -200 100 300", {kBlue, kGreen, kRed, kGreen}, {kRed, kBlue, kBlue, kBlue}},
        {"0 200 -200 0 300 100", {kGreen, kRed, kGreen, kBlue}, {kBlue, kBlue, kRed, kBlue}},
        {"0 -200 200 0 100 300", {kBlue, kGreen, kRed, kGreen}, {kBlue, kRed, kBlue, kBlue}},
    };
    for (const auto& c : cases) {
        PdfWriter pdf;
        const int im = pdf.addStream(image, "/Type /XObject /Subtype /Image /Width 2 /Height 2 "
                                            "/ColorSpace /DeviceRGB /BitsPerComponent 8");
        const int m = pdf.addStream(mask, "/Type /XObject /Subtype /Image /Width 2 /Height 2 "
                                          "/ImageMask true /BitsPerComponent 1");
        const std::string res =
            "<< /XObject << /Im " + std::to_string(im) + " 0 R /M " + std::to_string(m) + " 0 R >> >>";
        // Page 1 draws the image and page 2 the mask. Both start on a blue ground, so a mask's
        // unpainted samples show blue and its painted ones red.
        const std::string blue = "0 0 1 rg 0 0 612 792 re f 1 0 0 rg ";
        RenderedDocument doc(
            makePdf(pdf, {{blue + c.matrix + " cm /Im Do", res}, {blue + c.matrix + " cm /M Do", res}}));
        // The box spans 100 to 300 in both directions; the corners' pixels lie 50 inside it.
        const int xs[] = {150, 250, 150, 250}, ys[] = {792 - 250, 792 - 250, 792 - 150, 792 - 150};
        doc.paint(1);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(PageBitmap().GetPixel(xs[k], ys[k]), c.imageCorners[k])
                << c.matrix << ", image corner " << k;
        doc.paint(2);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(PageBitmap().GetPixel(xs[k], ys[k]), c.maskCorners[k])
                << c.matrix << ", mask corner " << k;
    }
}

// The pixels the first page of doc paints around the box at 100, 100 of the two tests below.
std::vector<ColorRef> paintedAroundTheBox(RenderedDocument& doc) {
    // Scans a 90 x 90 block: columns 60..149 and rows 642..731, which is user y 150 down to 61.
    // The block covers every small box these tests place with a corner at (100, 100), whichever
    // way it is mirrored or turned, plus the margin around it.
    doc.paint(1);
    std::vector<ColorRef> pixels;
    for (int y = 792 - 150; y < 792 - 60; ++y)
        for (int x = 60; x < 150; ++x)
            pixels.push_back(PageBitmap().GetPixel(x, y));
    return pixels;
}

// Kept at the size they are drawn, images larger than their box paint the pixels the whole image
// paints, in every orientation and when their data ends early, and are recorded no larger than
// their box along the sides where it is the smaller.
TEST_F(ImageDrawing, ImagesKeptAsDrawnPaintWhatTheWholeImagePaints) {
    // The image is 13 x 11 samples, and the drawn boxes are only a few units wide, so it is drawn
    // far smaller than itself.
    constexpr int kWidth = 13, kHeight = 11;
    std::string samples; // every sample of its own colour
    // Three bytes per pixel. The green byte, 255 - i, differs for each of the 143 pixels, so no
    // two pixels share a colour.
    for (int i = 0; i < kWidth * kHeight; ++i)
        samples += {char(i * 7), char(255 - i), char(i * 3 + 1)};
    // boxWidth and boxHeight are the dimensions the recorded element is expected to have for that
    // matrix.
    const struct {
        const char* matrix;
        int rows; // of data
        int boxWidth, boxHeight;
    } cases[] = {
        {"5 0 0 4 100 100", kHeight, 6, 5},   {"-5 0 0 4 100 100", kHeight, 6, 5},
        {"5 0 0 -4 100 100", kHeight, 6, 5},  {"0 4 -5 0 100 100", kHeight, 6, 5},
        {"40 0 0 4 100 100", kHeight, 41, 5}, {"5 0 0 30 100 100", kHeight, 6, 31},
        {"5 0 0 4 100 100", 6, 6, 5},
    };
    for (const auto& c : cases) {
        PdfWriter pdf;
        // Only the given number of rows is stored. With 6 rows of 11, the data ends early.
        const int image = pdf.addStream(samples.substr(0, std::size_t(3 * kWidth * c.rows)),
                                        "/Type /XObject /Subtype /Image /Width 13 /Height 11 "
                                        "/ColorSpace /DeviceRGB /BitsPerComponent 8");
        const std::string pdfText =
            makePdf(pdf, {{std::string("0 0 1 rg 0 0 612 792 re f ") + c.matrix + " cm /Im Do",
                           "<< /XObject << /Im " + std::to_string(image) + " 0 R >> >>"}});
        std::vector<ColorRef> painted[2];
        // Each case is rendered twice, with keeping images as drawn off and then on, and the two
        // pixel blocks must match.
        for (const bool asDrawn : {false, true}) {
            RenderedDocument doc(pdfText);
            doc.device().setImagesAsDrawn(asDrawn);
            painted[asDrawn] = paintedAroundTheBox(doc);
            const auto images = elementsOf(doc.record(1), 1);
            ASSERT_EQ(images.size(), 1u) << c.matrix;
            EXPECT_EQ(images[0]->image->width, c.boxWidth) << c.matrix;
            // When kept as drawn, the stored width is the smaller of the sample width and the box
            // width. For example, 5 0 0 4 gives min(13, 6) = 6, and 40 0 0 4 gives min(13, 41) =
            // 13.
            EXPECT_EQ(images[0]->image->info.header.width, asDrawn ? std::min(kWidth, c.boxWidth) : kWidth)
                << c.matrix;
            if (asDrawn) {
                EXPECT_EQ(images[0]->image->info.header.height, std::min(kHeight, c.boxHeight)) << c.matrix;
            }
        }
        EXPECT_EQ(painted[0], painted[1]) << c.matrix << ", " << c.rows << " rows of data";
    }
}

// Stencil masks likewise, upright and turned a quarter either way.
TEST_F(ImageDrawing, MasksKeptAsDrawnPaintWhatTheWholeMaskPaints) {
    // A row of 13 one-bit samples is padded to 2 bytes.
    constexpr int kHeight = 11, kRowBytes = 2; // of 13 samples
    std::string bits;                          // a pattern without two equal rows
    for (int i = 0; i < kHeight * kRowBytes; ++i)
        bits += char((i * 37 + 11) & 0xFF);
    const struct {
        const char* matrix;
        int rows; // of data
        int keptWidth, keptHeight;
    } cases[] = {
        {"5 0 0 4 100 100", kHeight, 5, 4},   {"5 0 0 -4 100 100", kHeight, 5, 4},
        {"40 0 0 4 100 100", kHeight, 13, 4}, {"0 4 -5 0 100 100", kHeight, 5, 4},
        {"0 -4 5 0 100 100", kHeight, 5, 4},  {"0 -4 5 0 100 100", 6, 5, 4},
        {"5 0 0 4 100 100", 6, 5, 4},
    };
    for (const auto& c : cases) {
        PdfWriter pdf;
        // Only the given number of rows is stored. With 6 of 11 rows, the mask's data ends early.
        const int mask = pdf.addStream(bits.substr(0, std::size_t(kRowBytes * c.rows)),
                                       "/Type /XObject /Subtype /Image /Width 13 /Height 11 "
                                       "/ImageMask true /BitsPerComponent 1");
        const std::string pdfText =
            makePdf(pdf, {{std::string("0 0 1 rg 0 0 612 792 re f 1 0 0 rg ") + c.matrix + " cm /M Do",
                           "<< /XObject << /M " + std::to_string(mask) + " 0 R >> >>"}});
        std::vector<ColorRef> painted[2];
        for (const bool asDrawn : {false, true}) {
            RenderedDocument doc(pdfText);
            doc.device().setImagesAsDrawn(asDrawn);
            painted[asDrawn] = paintedAroundTheBox(doc);
            if (asDrawn) {
                const auto masks = elementsOf(doc.record(1), 1);
                ASSERT_EQ(masks.size(), 1u) << c.matrix;
                // keptWidth and keptHeight are the stored mask dimensions from the table. For
                // example, the 40-wide box keeps all 13 samples across.
                EXPECT_EQ(masks[0]->image->info.header.width, c.keptWidth) << c.matrix;
                EXPECT_EQ(masks[0]->image->info.header.height, c.keptHeight) << c.matrix;
            }
        }
        EXPECT_EQ(painted[0], painted[1]) << c.matrix << ", " << c.rows << " rows of data";
    }
}

// A mask's memory comes with its first painting row: the rows above stay unpainted.
TEST_F(ImageDrawing, MaskRowsBeforeTheFirstPaintingOneStayUnpainted) {
    PdfWriter pdf;
    const int mask =
        pdf.addStream(std::string("\x80\x80\x00\x80", 4), "/Type /XObject /Subtype /Image /Width 1 /Height 4 "
                                                          "/ImageMask true /BitsPerComponent 1");
    // The 1 x 4 mask is stretched to 100 x 400 over a blue page with a red fill colour, so each
    // mask row covers 100 units of height.
    RenderedDocument doc(makePdf(pdf, {{"0 0 1 rg 0 0 612 792 re f 1 0 0 rg 100 0 0 400 0 0 cm /M Do",
                                        "<< /XObject << /M " + std::to_string(mask) + " 0 R >> >>"}}));
    doc.paint(1);
    const ColorRef expected[] = {RGB(0, 0, 255), RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255)};
    // Row r is read at bitmap row 442 + 100 * r, which is user y 350 - 100 * r. Row 0 is at the
    // top of the box (300..400), and row 3 is at the bottom (0..100).
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(PageBitmap().GetPixel(50, 442 + 100 * row), expected[row]) << "row " << row;
}

} // namespace
} // namespace quillon
