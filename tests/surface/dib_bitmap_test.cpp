// The bitmap class: creation rules, header and colour-table sizes, BMP files read back by an
// independent decoder, the packed form, transparent copying, and the pixel memory kept between bitmaps.
#include "surface/device_context.h"
#include "surface/dib_bitmap.h"
#include "surface/dib_format.h"
#include "surface/pixel_store.h"

#include "support/test_env.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace quillon {
namespace {

// Pixel memory of a destroyed surface serves the next one of about its size, zeroed again, a small
// block from the heap as a page-sized one mapped on its own. Sizes no other test uses, so that the
// block kept is this one.
TEST(PixelSurfaces, MemoryKeptForTheNextSurfaceComesBackZeroed) {
    // Each pass fills the first surface with 0xA5, so a block handed back without zeroing would
    // fail the check below.
    for (const auto& [width, height] : {std::pair{37, 41}, std::pair{1111, 1333}}) {
        cairo_surface_t* first = CreatePixelSurface(width, height);
        ASSERT_EQ(cairo_surface_status(first), CAIRO_STATUS_SUCCESS);
        // The size counts whole rows including padding, since the stride may exceed four bytes per
        // pixel.
        const std::size_t size = std::size_t(cairo_image_surface_get_stride(first)) * height;
        unsigned char* const data = cairo_image_surface_get_data(first);
        std::memset(data, 0xA5, size);
        cairo_surface_destroy(first);

        cairo_surface_t* next = CreatePixelSurface(width, height);
        ASSERT_EQ(cairo_surface_status(next), CAIRO_STATUS_SUCCESS);
        // The same address shows that the block was handed back rather than freshly allocated.
        EXPECT_EQ(cairo_image_surface_get_data(next), data) << width << "x" << height;
        const unsigned char* pixels = cairo_image_surface_get_data(next);
        EXPECT_TRUE(std::all_of(pixels, pixels + size, [](unsigned char byte) { return byte == 0; }))
            << width << "x" << height;
        cairo_surface_destroy(next);
    }
}

// Each refused case is tried both on an empty bitmap and on one already made. A refusal must
// neither half-create the first nor clear the second.
TEST(DibBitmapCreate, RefusedSizesAndDepthsLeaveTheBitmapAsItWas) {
    struct Case {
        int width, height, bitsPerPixel;
    } cases[] = {
        {0, 10, 24},
        {10, 0, 24},
        {-1, 10, 24},
        {10, 10, 2},
        {10, 10, 12},
        {10, 10, 48},
        {10, 10, 0},
        // Beyond the memory limit or the pixel store: refused like a failed allocation.
        {20000, 20000, 24},
        {kMaxBitmapSide + 1, 1, 24},
        {1, kMaxBitmapSide + 1, 24},
        {INT32_MAX, INT32_MAX, 32},
    };
    for (const Case& c : cases) {
        DibBitmap empty;
        // 0 is the refusal result and 1 success, as throughout these tests.
        EXPECT_EQ(empty.CreateWithDepth(c.width, c.height, c.bitsPerPixel), 0) << c.width << "x" << c.height;
        EXPECT_FALSE(empty.IsCreated());
        EXPECT_EQ(empty.GetWidth(), 0);
        EXPECT_EQ(empty.GetRect(), Rect{});

        DibBitmap made;
        ASSERT_EQ(made.CreateWithDepth(3, 2, 24), 1);
        EXPECT_EQ(made.CreateWithDepth(c.width, c.height, c.bitsPerPixel), 0);
        EXPECT_EQ(made.GetWidth(), 3);
        EXPECT_EQ(made.GetHeight(), 2);
    }
}

TEST(DibBitmapCreate, HeaderFollowsTheDepth) {
    // Rows are padded to four bytes: 1 pixel at 24 bits is 3 bytes padded to 4; 33 at 1 bit is 5
    // padded to 8; 10 at 8 bits is 10 padded to 12. Colour tables hold 4 bytes per entry (2, 16 or
    // 256 entries) or three 4-byte masks for BI_BITFIELDS.
    struct Case {
        int width, bitsPerPixel;
        std::int64_t stride;
        std::uint32_t compression, colorTable;
    } cases[] = {
        {1, 24, 4, BI_RGB, 0},     {33, 1, 8, BI_RGB, 8},          {10, 4, 8, BI_RGB, 64},
        {10, 8, 12, BI_RGB, 1024}, {10, 16, 20, BI_BITFIELDS, 12}, {10, 32, 40, BI_BITFIELDS, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitsPerPixel);
        EXPECT_EQ(DibStride(c.width, c.bitsPerPixel), c.stride);
        DibBitmap bitmap;
        ASSERT_EQ(bitmap.CreateWithDepth(c.width, 3, c.bitsPerPixel), 1);
        const BitmapInfoHeader& h = *bitmap.GetHeader();
        // 40 is the size of the info header alone.
        EXPECT_EQ(h.size, 40u);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, 3);
        EXPECT_EQ(h.planes, 1);
        EXPECT_EQ(h.bitCount, c.bitsPerPixel);
        EXPECT_EQ(h.compression, c.compression);
        EXPECT_EQ(h.sizeImage, std::uint32_t(c.stride * 3));
        // The expected value uses the same integer arithmetic: 1920000 / 508 truncates to 3779.
        EXPECT_EQ(h.xPelsPerMeter, 1920 * 1000 / 508);
        EXPECT_EQ(h.clrUsed, 0u);
        EXPECT_EQ(ColorTableSize(h), c.colorTable);
        EXPECT_EQ(bitmap.GetSource(), SOURCE_BLANK);
    }
}

// Bitmaps reuse the memory of destroyed ones: a new bitmap starts black all the same, and memory
// someone still holds a reference to is not handed out again.
TEST(DibBitmapCreate, ReusedMemoryStartsBlackAndHeldMemoryIsNotReused) {
    const int width = 301, height = 200;
    // Flushes cairo's pending drawing first, then masks off the top byte so only the 24 colour
    // bits are compared.
    auto pixelAt = [](cairo_surface_t* surface, int x, int y) {
        cairo_surface_flush(surface);
        const unsigned char* row =
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    };
    cairo_surface_t* held = nullptr;
    {
        DibBitmap first;
        ASSERT_EQ(first.CreateWithDepth(width, height, 24), 1);
        ASSERT_EQ(first.Fill(RGB(255, 0, 0)), 1);
        // The extra reference keeps the surface alive after first is destroyed at the end of the
        // block.
        held = cairo_surface_reference(first.GetSurface());
    }
    // Four rounds give the pool several chances to hand out the held block. Each round paints
    // green, so a wrong reuse would show on held.
    for (int i = 0; i < 4; ++i) {
        DibBitmap next;
        ASSERT_EQ(next.CreateWithDepth(width, height, 24), 1);
        EXPECT_EQ(pixelAt(next.GetSurface(), 0, 0), 0u);
        EXPECT_EQ(pixelAt(next.GetSurface(), width - 1, height - 1), 0u);
        ASSERT_EQ(next.Fill(RGB(0, 255, 0)), 1);
    }
    EXPECT_EQ(pixelAt(held, width / 2, height / 2), 0xFF0000u) << "the held surface kept its own pixels";
    cairo_surface_destroy(held);
}

TEST(DibBitmapCreate, CreateTakesTheScreenDepth) {
    DibBitmap bitmap;
    ASSERT_EQ(bitmap.Create(4, 4), 1);
    EXPECT_EQ(bitmap.GetHeader()->bitCount, 32);
    // After Destroy the source reads SOURCE_NONE, not the SOURCE_BLANK that a newly created bitmap
    // reports.
    bitmap.Destroy();
    EXPECT_FALSE(bitmap.IsCreated());
    EXPECT_EQ(bitmap.GetSource(), SOURCE_NONE);
}

// Each test gets fresh config and program folders and its own output folder, all removed
// afterwards.
class DibBitmapFile : public ::testing::Test {
  protected:
    test::IsolatedUser user;
    test::TempDir dir;
};

TEST_F(DibBitmapFile, NothingIsWrittenWithoutBitmapNameOrValidDepth) {
    DibBitmap empty;
    const std::string path = dir.file("empty.bmp");
    EXPECT_EQ(empty.SaveAs(path.c_str(), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(path));

    DibBitmap bitmap;
    ASSERT_EQ(bitmap.CreateWithDepth(2, 2, 24), 1);
    // A null name with no stored file name leaves nowhere to write, at either depth.
    EXPECT_EQ(bitmap.SaveAs(nullptr, 0), 0);
    EXPECT_EQ(bitmap.SaveAs(nullptr, 24), 0);
    // 7 is not a BMP depth, so the save is refused before any file is made.
    EXPECT_EQ(bitmap.SaveAs(path.c_str(), 7), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(bitmap.SaveAs(dir.file("no/such/folder.bmp").c_str(), 0), 0);
    EXPECT_TRUE(bitmap.GetFileName().empty());
}

// 54 header bytes (14 file, 40 info) plus 10 rows of 30 pixel bytes padded to 32 give 374.
TEST_F(DibBitmapFile, TenByTenAt24BitsIs374Bytes) {
    DibBitmap bitmap;
    ASSERT_EQ(bitmap.CreateWithDepth(10, 10, 24), 1);
    const std::string path = dir.file("ten.bmp");
    ASSERT_EQ(bitmap.SaveAs(path.c_str(), 0), 1);
    const std::string bytes = test::readFile(path);
    ASSERT_EQ(bytes.size(), 374u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    std::uint32_t fileSize, offset;
    // The file size is at byte 2 and the pixel offset at byte 10; both are copied in host byte
    // order.
    std::memcpy(&fileSize, bytes.data() + 2, 4);
    std::memcpy(&offset, bytes.data() + 10, 4);
    EXPECT_EQ(fileSize, 374u);
    EXPECT_EQ(offset, 54u);
    EXPECT_EQ(bitmap.GetFileName(), path);
}

TEST_F(DibBitmapFile, ConvertingSaveKeepsTheNewDepthAndName) {
    DibBitmap bitmap;
    ASSERT_EQ(bitmap.Create(5, 5), 1);
    const std::string path = dir.file("converted.bmp");
    ASSERT_EQ(bitmap.SaveAs(path.c_str(), 24), 1);
    // The converting save changes the bitmap itself to 24 bits, not only the file.
    EXPECT_EQ(bitmap.GetHeader()->bitCount, 24);
    EXPECT_EQ(bitmap.GetFileName(), path);
    std::filesystem::remove(path);
    // A null name writes again to the stored path at the stored depth.
    ASSERT_EQ(bitmap.SaveAs(nullptr, 0), 1);
    // 5 pixels at 24 bits are 15 bytes, padded to 16, times 5 rows, after the 54 header bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 54u + 16 * 5);

    // A failed converting save leaves the name and the header as they were.
    EXPECT_EQ(bitmap.SaveAs(dir.file("missing/x.bmp").c_str(), 8), 0);
    EXPECT_EQ(bitmap.GetFileName(), path);
    EXPECT_EQ(bitmap.GetHeader()->bitCount, 24);
}

// Four quadrants in colours every depth can hold exactly, read back by Qt's own BMP decoder.
TEST_F(DibBitmapFile, SavedFilesDecodeToTheSamePixels) {
    const int width = 13, height = 7; // odd sizes exercise the row padding
    struct Quadrant {
        Rect rect;
        ColorRef color;
    };
    // Rects are read as left, top, right, bottom with the far edges left out, as the loops below
    // walk them. Splitting at x 6 and y 3 gives uneven halves.
    const Quadrant colourQuadrants[] = {{{0, 0, 6, 3}, RGB(255, 0, 0)},
                                        {{6, 0, 13, 3}, RGB(0, 255, 0)},
                                        {{0, 3, 6, 7}, RGB(0, 0, 255)},
                                        {{6, 3, 13, 7}, kBlack}};
    // At one bit only black and white survive exactly.
    const Quadrant monoQuadrants[] = {
        {{0, 0, 6, 3}, kBlack}, {{6, 0, 13, 3}, kWhite}, {{0, 3, 6, 7}, kWhite}, {{6, 3, 13, 7}, kBlack}};
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        const auto& quadrants = depth == 1 ? monoQuadrants : colourQuadrants;
        DibBitmap bitmap;
        ASSERT_EQ(bitmap.CreateWithDepth(width, height, depth), 1);
        for (const Quadrant& q : quadrants)
            ASSERT_EQ(bitmap.Fill(q.color, &q.rect), 1);
        const std::string path = dir.file("depth" + std::to_string(depth) + ".bmp");
        ASSERT_EQ(bitmap.SaveAs(path.c_str(), 0), 1);

        // QImage decodes the file itself, without going through the bitmap's own reader.
        const QImage image(QString::fromStdString(path), "BMP");
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.width(), width);
        ASSERT_EQ(image.height(), height);
        for (const Quadrant& q : quadrants) {
            for (int y = q.rect.top; y < q.rect.bottom; ++y)
                for (int x = q.rect.left; x < q.rect.right; ++x) {
                    // Five or six bits per channel at 16 bits: the decoder widens 31 to 248.
                    const int tolerance = depth == 16 ? 7 : 0;
                    const QRgb p = image.pixel(x, y);
                    ASSERT_NEAR(qRed(p), GetRValue(q.color), tolerance) << x << "," << y;
                    ASSERT_NEAR(qGreen(p), GetGValue(q.color), tolerance) << x << "," << y;
                    ASSERT_NEAR(qBlue(p), GetBValue(q.color), tolerance) << x << "," << y;
                }
        }
    }
}

// A page-sized picture is written in many pieces: every row must land in its place, bottom-up.
TEST_F(DibBitmapFile, LargeBitmapKeepsEveryRowInPlace) {
    const int width = 1001, height = 300;
    DibBitmap bitmap;
    ASSERT_EQ(bitmap.CreateWithDepth(width, height, 32), 1);
    // Each row takes its colour from y. Red is y mod 256, green becomes 100 once y passes 255, and
    // blue is 255 minus the red. Rows 0 and 256 therefore still differ in green.
    for (int y = 0; y < height; ++y) {
        const Rect row{0, y, width, y + 1};
        ASSERT_EQ(bitmap.Fill(RGB(y % 256, y / 256 * 100, 255 - y % 256), &row), 1);
    }
    const std::string path = dir.file("large.bmp");
    ASSERT_EQ(bitmap.SaveAs(path.c_str(), 24), 1);

    const QImage image(QString::fromStdString(path), "BMP");
    ASSERT_EQ(image.size(), QSize(width, height));
    // The left edge, the middle and the right edge of each row are checked, where a misplaced row
    // or wrong padding would show.
    for (int y = 0; y < height; ++y)
        for (int x : {0, width / 2, width - 1})
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF,
                      QRgb(y % 256 << 16 | y / 256 * 100 << 8 | (255 - y % 256)))
                << x << "," << y;
}
// The picture of a page is packed within its own memory: every width of row padding, pixels that
// differ everywhere, and a picture of more than one write must give SaveAs's file byte for byte.
TEST_F(DibBitmapFile, SavingAndDestroyingWritesWhatSaveAsWrites) {
    // At 24 bits these widths give row padding of 0 bytes (64), 1 byte (1, 5, 13, 1001), 2 bytes
    // (2) and 3 bytes (3, 7). 64 × 5000 makes a tall picture.
    const struct Case {
        int width, height;
    } cases[] = {{1, 1}, {2, 3}, {3, 5}, {5, 4}, {7, 9}, {13, 2}, {1001, 300}, {64, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        DibBitmap original, picture;
        for (DibBitmap* bitmap : {&original, &picture}) {
            ASSERT_EQ(bitmap->Create(c.width, c.height), 1);
            cairo_surface_t* surface = bitmap->GetSurface();
            unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    // The multiply and shift spread neighbouring coordinates over unrelated
                    // values, so a byte landing in the wrong place changes the file.
                    const std::uint32_t pixel = std::uint32_t(x * 7 + y * 131) * 2654435761u >> 8;
                    std::memcpy(data + std::size_t(y) * stride + std::size_t(x) * 4, &pixel, 4);
                }
            // mark_dirty tells cairo that its memory was written directly.
            cairo_surface_mark_dirty(surface);
        }
        const std::string expected = dir.file("expected.bmp"), packed = dir.file("packed.bmp");
        // The reference file goes through SaveAs at 24 bits, the depth the packed file is compared
        // against.
        ASSERT_EQ(original.SaveAs(expected.c_str(), 24), 1);
        ASSERT_EQ(picture.SaveAsAndDestroy(packed.c_str()), 1);
        EXPECT_FALSE(picture.IsCreated());
        EXPECT_EQ(test::readFile(packed), test::readFile(expected));
    }
    // An empty bitmap has nothing to save. An unwritable path fails, but the bitmap is destroyed
    // all the same.
    DibBitmap empty;
    EXPECT_EQ(empty.SaveAsAndDestroy(dir.file("empty.bmp").c_str()), 0);
    DibBitmap unwritable;
    ASSERT_EQ(unwritable.Create(4, 4), 1);
    EXPECT_EQ(unwritable.SaveAsAndDestroy(dir.file("missing/x.bmp").c_str()), 0);
    EXPECT_FALSE(unwritable.IsCreated());
}

// Rows of every width a packed path may end on: each pixel's own blue, green and red in place,
// the padding zero and nothing written past the row.
TEST(DibRowConversion, TwentyFourBitRowsOfEveryWidthKeepEveryPixel) {
    BitmapInfoHeader format{};
    format.bitCount = 24;
    format.compression = BI_RGB;
    const DibRowConverter converter(format);
    // Widths 1 to 21 run through every remainder modulo 4, 8 and 16.
    for (int width = 1; width <= 21; ++width) {
        SCOPED_TRACE(width);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x)
            pixels[std::size_t(x)] = 0xA5000000u | std::uint32_t(x * 0x030201 + 0x102030);
        const std::size_t rowSize = std::size_t(DibStride(width, 24));
        // 16 guard bytes of 0xEE after the row catch any write past its end.
        std::vector<std::uint8_t> out(rowSize + 16, 0xEE);
        converter.Convert(pixels.data(), width, out.data());
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[std::size_t(x)];
            // Each pixel's bytes come out as blue, then green, then red.
            ASSERT_EQ(out[std::size_t(x) * 3], std::uint8_t(p)) << x;
            ASSERT_EQ(out[std::size_t(x) * 3 + 1], std::uint8_t(p >> 8)) << x;
            ASSERT_EQ(out[std::size_t(x) * 3 + 2], std::uint8_t(p >> 16)) << x;
        }
        for (std::size_t i = std::size_t(width) * 3; i < rowSize; ++i)
            ASSERT_EQ(out[i], 0) << i;
        for (std::size_t i = rowSize; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << i;
    }
}

// A 3 × 2 bitmap at 24 bits has 9-byte rows padded to 12.
TEST(DibBitmapPacked, HeaderThenBottomUpRowsOfBlueGreenRed) {
    DibBitmap bitmap;
    // An uncreated bitmap gives no memory.
    EXPECT_EQ(bitmap.CopyToGlobalMemory(), nullptr);
    ASSERT_EQ(bitmap.CreateWithDepth(3, 2, 24), 1);
    ASSERT_EQ(bitmap.Fill(kWhite), 1);
    const Rect topLeft{0, 0, 1, 1};
    ASSERT_EQ(bitmap.Fill(RGB(0x11, 0x22, 0x33), &topLeft), 1);

    GlobalMemory* memory = bitmap.CopyToGlobalMemory();
    ASSERT_TRUE(memory);
    // The block holds the 40 header bytes and then two 12-byte rows, with no file header before
    // them.
    EXPECT_EQ(GlobalSize(memory), 40u + 12 * 2);
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
    BitmapInfoHeader h;
    std::memcpy(&h, bytes, 40);
    EXPECT_EQ(h.bitCount, 24);
    EXPECT_EQ(h.width, 3);
    EXPECT_EQ(h.height, 2);
    // The top row comes last.
    const std::uint8_t* topRow = bytes + 40 + 12;
    EXPECT_EQ(topRow[0], 0x33);
    EXPECT_EQ(topRow[1], 0x22);
    EXPECT_EQ(topRow[2], 0x11);
    // The fourth byte is the second pixel's blue, which is white.
    EXPECT_EQ(topRow[3], 0xFF);
    // The bottom row comes first and is all white.
    EXPECT_EQ(bytes[40], 0xFF);
    GlobalUnlock(memory);
    GlobalFree(memory);
}

// Each source pixel covers 2 × 2 target pixels, so the red column lands on target columns 1 and 2.
TEST(DibBitmapTransparent, KeyColourLeavesTheTargetAndInvertDoesTheReverse) {
    // Source: white with a red left column; target: black. Stretched from 2 × 2 onto 4 × 4.
    DibBitmap source;
    ASSERT_EQ(source.CreateWithDepth(2, 2, 24), 1);
    source.Fill(kWhite);
    const Rect left{0, 0, 1, 2};
    source.Fill(RGB(255, 0, 0), &left);

    for (bool invert : {false, true}) {
        DibBitmap target;
        ASSERT_EQ(target.CreateWithDepth(6, 6, 24), 1);
        target.Fill(kBlack);
        {
            DeviceContext dc(target);
            const Rect to{1, 1, 5, 5};
            EXPECT_EQ(source.DrawTransparent(dc, kWhite, &to, nullptr, invert), 1);
            EXPECT_EQ(dc.GetBkColor(), kWhite); // restored
        }
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                // The target rect covers 1 to 4 in both directions, and its left half (x below 3)
                // carries the red.
                const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
                const bool red = inside && x < 3;
                ColorRef expected = kBlack;
                // Without invert, white source pixels are left out and red is drawn. With invert,
                // it is the other way round.
                if (inside && !invert && red)
                    expected = RGB(255, 0, 0);
                if (inside && invert && !red)
                    expected = kWhite;
                EXPECT_EQ(target.GetPixel(x, y), expected) << x << "," << y << " invert " << invert;
            }
    }
}

TEST(DibBitmapTransparent, CutByTheTargetsClipRegion) {
    DibBitmap source, target;
    ASSERT_EQ(source.CreateWithDepth(4, 4, 24), 1);
    source.Fill(RGB(0, 0, 255));
    ASSERT_EQ(target.CreateWithDepth(4, 4, 24), 1);
    target.Fill(kWhite);
    DeviceContext dc(target);
    // The clip keeps only the two left columns: blue appears at x 1 while x 2 stays white.
    const Region clip(Rect{0, 0, 2, 4});
    dc.SelectClipRgn(&clip);
    // Blue differs from the white key, so each source pixel inside the clip is drawn.
    source.DrawTransparent(dc, kWhite);
    EXPECT_EQ(target.GetPixel(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(2, 1), kWhite);
}

} // namespace
} // namespace quillon
