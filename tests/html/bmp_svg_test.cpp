/*
 * Tests PDF_WriteToBMPFile and PDF_WriteToSVGFile. For BMP, packed() builds a GlobalMemory block
 * holding an info header, a colour table and patterned pixels. Each case checks the 14-byte file
 * header the writer adds, that the rest of the file matches the block byte for byte, and that the
 * computed image size was stored back into the block. For SVG, a page built with page_builder
 * holds one element of each kind, and the whole file text is compared.
 */
#include "html/svg_file.h"

#include "page_builder.h"
#include "platform/global_memory.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace quillon {
namespace {

using test::RunSpec;

// Little-endian read: starting at the highest byte, each step shifts the value left and adds the
// next lower byte, so 36 00 00 00 gives 54.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Frees the block even when an ASSERT leaves a case early.
struct BitmapDeleter {
    void operator()(GlobalMemory* memory) const { GlobalFree(memory); }
};
using BitmapPtr = std::unique_ptr<GlobalMemory, BitmapDeleter>;

// A packed bitmap whose block holds the header, tableBytes and pixelBytes (filled with a pattern).
BitmapPtr packed(int width, int height, int bitCount, std::uint32_t compression, std::uint32_t clrUsed,
                 std::uint32_t sizeImage, std::size_t tableBytes, std::size_t pixelBytes,
                 std::uint32_t headerSize = 40) {
    // The block always reserves 40 header bytes, whatever headerSize says, so the 12-byte case
    // differs from the 2 x 2 case only in its size field.
    BitmapPtr memory(GlobalAlloc(40 + tableBytes + pixelBytes));
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(memory.get()));
    // The pattern fills the whole block first, and the header then overwrites its start, so the
    // table and pixel bytes are recognisable in the output.
    for (std::size_t i = 0; i < memory->size; ++i)
        bytes[i] = std::uint8_t(i * 7);
    BitmapInfoHeader header{};
    header.size = headerSize;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = std::uint16_t(bitCount);
    header.compression = compression;
    header.sizeImage = sizeImage;
    header.clrUsed = clrUsed;
    std::memcpy(bytes, &header, sizeof header);
    return memory;
}

TEST(BmpExport, FileHeaderCountsHeaderTableAndRows) {
    test::TempDir dir;
    struct Case {
        const char* what;
        int width, height, bitCount;
        std::uint32_t compression, clrUsed, sizeImage;
        std::size_t table, pixels;
        std::uint32_t fileSize, offset, storedSizeImage;
    };
    // Worked values: 24 bits at 100 wide gives 300 bytes x 50 rows = 15000, and 14 + 40 + 15000 =
    // 15054. Width 101 needs 303 bytes, padded to 304. An 8-bit full table is 256 x 4 = 1024,
    // giving offset 1078. 1 bit at 33 wide needs 5 bytes, padded to 8, with a 2-entry table of 8
    // bytes, giving offset 62. Bit fields add three 4-byte masks, giving offset 66.
    const Case cases[] = {
        {"24 bits, 100 x 50", 100, 50, 24, 0, 0, 0, 0, 15000, 15054, 54, 15000},
        {"24 bits, 101 wide: rows padded to 304", 101, 50, 24, 0, 0, 0, 0, 15200, 15254, 54, 15200},
        {"8 bits, full table", 10, 10, 8, 0, 0, 0, 1024, 120, 1198, 1078, 120},
        {"8 bits, 16 colours used", 10, 10, 8, 0, 16, 0, 64, 120, 238, 118, 120},
        {"1 bit", 33, 2, 1, 0, 0, 0, 8, 16, 78, 62, 16},
        {"4 bits", 3, 3, 4, 0, 0, 0, 64, 12, 130, 118, 12},
        {"RLE8 keeps its size", 10, 10, 8, 1, 0, 37, 1024, 37, 1115, 1078, 37},
        {"bit fields: the masks are counted", 4, 2, 32, 3, 0, 0, 12, 32, 98, 66, 32},
        {"top-down rows", 100, -50, 24, 0, 0, 0, 0, 15000, 15054, 54, 15000},
    };
    for (const Case& c : cases) {
        BitmapPtr bitmap =
            packed(c.width, c.height, c.bitCount, c.compression, c.clrUsed, c.sizeImage, c.table, c.pixels);
        const std::string path = dir.file("out.bmp");
        ASSERT_EQ(PDF_WriteToBMPFile(bitmap.get(), path.c_str()), 1) << c.what;
        const std::string file = test::readFile(path);
        ASSERT_EQ(file.size(), c.fileSize) << c.what;
        EXPECT_EQ(file.substr(0, 2), "BM") << c.what;
        EXPECT_EQ(le32(file, 2), c.fileSize) << c.what;
        EXPECT_EQ(le32(file, 6), 0u) << c.what;
        EXPECT_EQ(le32(file, 10), c.offset) << c.what;
        // sizeImage sits at byte 20 of the info header, after size, width, height, planes,
        // bitCount and compression.
        EXPECT_EQ(le32(file, 14 + 20), c.storedSizeImage) << c.what;
        const auto* bytes = static_cast<const char*>(GlobalLock(bitmap.get()));
        // In every case, fileSize - 14 equals the block's size (40 + table + pixels).
        EXPECT_EQ(file.substr(14), std::string(bytes, c.fileSize - 14))
            << c.what << ": the block as it stands";
        // Where the case passes 0, the computed size (15000 for 100 x 50) must appear in the
        // block's own header.
        EXPECT_EQ(le32(std::string(bytes, 40), 20), c.storedSizeImage)
            << c.what << ": stored into the caller's header";
    }
}

TEST(BmpExport, RefusesWhatItCannotWrite) {
    test::TempDir dir;
    const std::string path = dir.file("out.bmp");
    BitmapPtr good = packed(2, 2, 24, 0, 0, 0, 0, 16);
    EXPECT_EQ(PDF_WriteToBMPFile(nullptr, path.c_str()), 0);
    EXPECT_EQ(PDF_WriteToBMPFile(good.get(), nullptr), 0);
    EXPECT_EQ(PDF_WriteToBMPFile(good.get(), ""), 0);
    BitmapPtr core = packed(2, 2, 24, 0, 0, 0, 0, 16, 12);
    EXPECT_EQ(PDF_WriteToBMPFile(core.get(), path.c_str()), 0);
    // A 100 x 100 24-bit header needs 30000 pixel bytes, but the block holds 16.
    BitmapPtr shortBlock = packed(100, 100, 24, 0, 0, 0, 0, 16);
    EXPECT_EQ(PDF_WriteToBMPFile(shortBlock.get(), path.c_str()), 0)
        << "the header claims more than the block";
    // None of the refused calls may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    // The BMP writer returns 1 for a folder that does not exist, while the SVG writer below
    // returns 0 for the same case.
    EXPECT_EQ(PDF_WriteToBMPFile(good.get(), dir.file("no/folder.bmp").c_str()), 1)
        << "only the file is missing";
}

// Expected verbatim, with CR LF line ends.
const std::string kSvgPrologue = "<?xml version=\"1.0\" standalone=\"no\"?>\r\n"
                                 "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20000303 Stylable//EN\"\r\n"
                                 "\t\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\r\n"
                                 "<svg>\r\n";

TEST(SvgExport, PrologueElementsAndEnd) {
    test::IsolatedUser user;
    test::TempDir dir;
    auto page = test::newPage(100, 100);
    // Images produce no SVG output; the imageOnly page below gives only the prologue and the end.
    test::addImage(*page, 0, 0, 5, 5, 1, 1, 1, 0);
    // Colours come out with their bytes reversed: 0x123456 becomes #563412, the line's 0x0000FF
    // becomes #ff0000, and 0x00FF00 stays #00ff00.
    test::addRun(
        *page,
        RunSpec{.x = 10, .y = 20, .text = u"R&D<x>", .fontHeight = 12, .color = 0x123456, .angle = 900});
    // Clips write nothing.
    test::addClip(*page, nullptr);
    test::addLine(*page, 1, 2, 3, 4, 5, 0x0000FF);
    test::addPolygon(*page, {{1, 2}, {3, 4}, {5, 6}}, 1, 0x00FF00);
    // A run whose only character is zero writes nothing.
    test::addRun(*page, RunSpec{.x = 1, .y = 1, .text = std::u16string(1, u'\0')});
    const std::string path = dir.file("page.svg");
    ASSERT_EQ(PDF_WriteToSVGFile(page.get(), path.c_str()), 1);
    EXPECT_EQ(
        test::readFile(path),
        kSvgPrologue +
            "<text x=\"10\" y=\"20\" font-family=\"\xCB\xCE\xCC\xE5\" font-size=\"12\" fill=\"#563412\" "
            ">R&amp;D&lt;x&gt;</text>\r\n"
            "<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" stroke-width=\"5\" stroke=\"#ff0000\"/>\r\n"
            "<polygon fill=\"#00ff00\" points=\"1,2 3,4 5,6\" />\r\n"
            "\r\n</svg>");
    // Six elements were added (image, run, clip, line, polygon, run), and writing must not remove
    // any.
    EXPECT_EQ(page->elementCount, 6) << "the page is not changed";

    auto imageOnly = test::newPage(10, 10);
    test::addImage(*imageOnly, 0, 0, 5, 5, 1, 1, 1, 0);
    ASSERT_EQ(PDF_WriteToSVGFile(imageOnly.get(), path.c_str()), 1);
    EXPECT_EQ(test::readFile(path), kSvgPrologue + "\r\n</svg>");

    // A null page, an empty path and a missing folder each return 0.
    EXPECT_EQ(PDF_WriteToSVGFile(nullptr, path.c_str()), 0);
    EXPECT_EQ(PDF_WriteToSVGFile(imageOnly.get(), ""), 0);
    EXPECT_EQ(PDF_WriteToSVGFile(imageOnly.get(), dir.file("no/page.svg").c_str()), 0);
}

} // namespace
} // namespace quillon
