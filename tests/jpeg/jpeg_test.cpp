// The jpeg encoder program, run as the converter runs it: BMP files in, JPEG files out.
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace quillon {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Channels are ints so the picture functions can compute them freely; makeBmp and
// encodeWithLibjpeg keep only the low byte of each.
struct Rgb {
    int r, g, b;
};

struct EncoderRun {
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string errors;
};

// Runs the encoder with args; fileSizeLimit makes every write past that many bytes fail, as on a
// full disk.
EncoderRun runEncoder(const std::vector<std::string>& args,
                      std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    // The standard-error file lives in a folder of its own, so the file listings that the tests
    // compare never see it.
    const TempDir errorsDir;
    const std::string errorsPath = errorsDir.file("stderr");
    std::vector<char*> argv;
    std::string program = QUILLON_JPEG_PROGRAM;
    argv.push_back(program.data());
    // execv takes char* arguments. The copies keep them alive and writable until the exec, and the
    // list ends in a null pointer.
    std::vector<std::string> copies = args;
    for (auto& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The parent waits for the child. If execv fails, the child leaves through _exit(127), which
    // skips the exit handlers and stream flushes it inherited from the parent, and the test then
    // sees status 127.
    const pid_t child = fork();
    if (child == 0) {
        // In the child, standard error goes to the file, so the parent can read what the encoder
        // printed once it has exited.
        const int fd = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        if (fileSizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails instead of killing
            // The soft and hard limits are the same, so the encoder cannot raise the limit again,
            // and writes past it fail with an error.
            const rlimit limit{*fileSizeLimit, *fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int wstatus = 0;
    ::waitpid(child, &wstatus, 0);
    EncoderRun run;
    // A child killed by a signal counts as -1, which matches no status that a test expects.
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.errors = readFile(errorsPath);
    return run;
}

// Little-endian, as BMP stores its fields: 0x1234 goes out as 0x34, then 0x12.
void put16(std::string& out, std::uint16_t v) {
    out += char(v & 0xff);
    out += char(v >> 8);
}

// Four bytes, lowest first: 54 goes out as 0x36, 0, 0, 0.
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xff);
}

// A BMP file as the converter writes it, or bent by the header fields changed.
struct BmpSpec {
    // The setters return the spec, so a bent header can be written as one expression, such as
    // BmpSpec(10, 10).bits(32).
    BmpSpec(std::int32_t w, std::int32_t h) : width(w), height(h) {}
    BmpSpec& bits(std::uint16_t value) { return bitCount = value, *this; }
    BmpSpec& compressed(std::uint32_t value) { return compression = value, *this; }
    BmpSpec& header(std::uint32_t value) { return infoSize = value, *this; }
    BmpSpec& pixelsAt(std::uint32_t value) { return pixelOffset = value, *this; }

    std::int32_t width;
    std::int32_t height; // as stored: negative for top-down rows
    // The defaults describe the converter's own files: 24 bits, no compression and a 40-byte info
    // header after the 14-byte file header, so the pixels start at 14 + 40 = 54.
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    std::uint32_t pixelOffset = 54;
};

// Writes the 14-byte file header and the 40-byte info header, then the rows in stored order. Each
// pixel is written as blue, green, red, and each row is padded to a multiple of four bytes.
std::string makeBmp(const BmpSpec& spec, const std::function<Rgb(int, int)>& pixel) {
    const int rows = spec.height < 0 ? -spec.height : spec.height;
    const int columns = std::max(spec.width, 0); // a negative width is stored, with no pixels
    // Rows are padded to four bytes: 45 pixels take 135 bytes and a stride of 136, while 40 pixels
    // take 120 bytes and need no padding.
    const int stride = (columns * 3 + 3) & ~3;
    std::string out = "BM";
    // The size fields assume pixels at 54 even when pixelsAt moves them, so only the offset field
    // is bent.
    put32(out, 54 + stride * rows);
    put32(out, 0);
    put32(out, spec.pixelOffset);
    put32(out, spec.infoSize);
    put32(out, std::uint32_t(spec.width));
    put32(out, std::uint32_t(spec.height));
    put16(out, 1);
    put16(out, spec.bitCount);
    put32(out, spec.compression);
    put32(out, stride * rows);
    // Horizontal and vertical resolution in pixels per metre, then the colours used and the
    // important colours, both 0.
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int stored = 0; stored < rows; ++stored) {
        // Bottom-up files store the picture's last row first: with 31 rows, stored row 0 holds y =
        // 30.
        const int y = spec.height < 0 ? stored : rows - 1 - stored;
        for (int x = 0; x < columns; ++x) {
            const Rgb c = pixel(x, y);
            out += char(c.b);
            out += char(c.g);
            out += char(c.r);
        }
        // Zero bytes fill each row out to the stride.
        out.append(stride - columns * 3, '\0');
    }
    return out;
}

// Smooth in every channel, so that JPEG keeps it closely; red grows to the right, green downwards
// and blue the other way, so a flipped picture or swapped channels cannot pass for the original.
Rgb gradient(int x, int y) {
    // Over the 45 by 31 round-trip picture, red runs from 40 to 216, green from 30 to 180, and
    // blue from 220 down to 72, all inside a byte.
    return {40 + 4 * x, 30 + 5 * y, 220 - 2 * x - 2 * y};
}

// Fine detail that costs bytes at high quality.
Rgb texture(int x, int y) {
    return {(x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) * 4 % 256};
}

struct Decoded {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<unsigned char> pixels;
    std::string error;
};

// The libjpeg error manager comes first, so the pointer that libjpeg keeps to it can be cast back
// to the whole struct in onDecodeError.
struct DecodeErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the process, with a jump back into decodeJpeg.
[[noreturn]] void onDecodeError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<DecodeErrors*>(cinfo->err)->jump, 1);
}

Decoded decodeJpeg(const std::string& path) {
    Decoded decoded;
    // The bytes must outlive the decoding because jpeg_mem_src reads straight from them.
    const std::string bytes = readFile(path);
    jpeg_decompress_struct cinfo;
    DecodeErrors errors;
    // The error manager is set before jpeg_create_decompress, since libjpeg needs it there.
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onDecodeError;
    // After a longjmp, setjmp returns 1. The decoder is then destroyed, and the result carries
    // only the error text, with its sizes left at zero.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        decoded.error = "not a readable JPEG";
        return decoded;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    decoded.width = int(cinfo.output_width);
    decoded.height = int(cinfo.output_height);
    decoded.components = cinfo.output_components;
    // Rows are packed without padding, width times components bytes each.
    decoded.pixels.resize(std::size_t(decoded.width) * decoded.height * decoded.components);
    // One scanline per call, each stored at its row's offset.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            decoded.pixels.data() + std::size_t(cinfo.output_scanline) * decoded.width * decoded.components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return decoded;
}

// A set of file names only, so two listings compare regardless of order.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

struct RoundTripCase {
    const char* name;
    bool topDown;
    int width; // odd widths give rows with padding
    // The file ends right after the last row's pixels, without that row's padding bytes.
    bool lastRowUnpadded;
};

// Lets googletest print a case by its name.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

class JpegRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(JpegRoundTrip, DecodesToThePixelsOfTheBmp) {
    const RoundTripCase& c = GetParam();
    const int height = 31;
    TempDir dir;
    std::string bmp = makeBmp(BmpSpec(c.width, c.topDown ? -height : height), gradient);
    // Removes the last row's padding: 45 pixels take 135 bytes, so (4 - 135 % 4) % 4 = 1 byte
    // goes; at width 40, no bytes go.
    if (c.lastRowUnpadded)
        bmp.resize(bmp.size() - ((4 - c.width * 3 % 4) % 4));
    writeFile(dir.file("page.bmp"), bmp);

    const EncoderRun run =
        runEncoder({"-quality", "95", "-outfile", dir.file("page.jpg"), dir.file("page.bmp")});
    ASSERT_EQ(run.status, 0) << run.errors;
    // A successful run prints nothing to standard error.
    EXPECT_EQ(run.errors, "");

    const Decoded jpeg = decodeJpeg(dir.file("page.jpg"));
    ASSERT_EQ(jpeg.error, "");
    ASSERT_EQ(jpeg.width, c.width);
    ASSERT_EQ(jpeg.height, height);
    ASSERT_EQ(jpeg.components, 3);
    // Tracks the largest difference over all pixels and channels. The limit of 6 allows for JPEG's
    // loss at quality 95 on a smooth picture.
    int worst = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const Rgb want = gradient(x, y);
            const unsigned char* got = &jpeg.pixels[(std::size_t(y) * c.width + x) * 3];
            worst = std::max(
                {worst, std::abs(got[0] - want.r), std::abs(got[1] - want.g), std::abs(got[2] - want.b)});
        }
    }
    EXPECT_LE(worst, 6);
    // Only the input and the output remain, so the encoder left no temporary file.
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"page.bmp", "page.jpg"}));

    // The picture is served as a web page's file: it gets the permissions any new file gets.
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("page.jpg").c_str(), &info), 0);
    // umask can be read only by setting it, so it is set to 0 and restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With umask 022, for instance, the file must be 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// 45 pixels need a padding byte per row and 40 need none. The last case also drops the final row's
// padding from the file.
INSTANTIATE_TEST_SUITE_P(Orientations, JpegRoundTrip,
                         ::testing::Values(RoundTripCase{"BottomUp", false, 45, false},
                                           RoundTripCase{"TopDown", true, 45, false},
                                           RoundTripCase{"WithoutRowPadding", false, 40, false},
                                           RoundTripCase{"LastRowPaddingMissing", false, 45, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Jpeg, GrayscaleGivesOneComponentOfTheLuminance) {
    TempDir dir;
    writeFile(dir.file("page.bmp"), makeBmp(BmpSpec(40, 30), gradient));
    const EncoderRun run =
        runEncoder({"-grayscale", "-quality", "95", "-outfile", dir.file("page.jpg"), dir.file("page.bmp")});
    ASSERT_EQ(run.status, 0) << run.errors;

    const Decoded jpeg = decodeJpeg(dir.file("page.jpg"));
    ASSERT_EQ(jpeg.error, "");
    ASSERT_EQ(jpeg.components, 1);
    for (int y = 0; y < 30; y += 7) {
        for (int x = 0; x < 40; x += 9) {
            const Rgb c = gradient(x, y);
            // The luminance weights of the JPEG colour conversion, checked within 4 levels on a
            // grid of every seventh row and every ninth column.
            const double luminance = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            EXPECT_NEAR(jpeg.pixels[std::size_t(y) * 40 + x], luminance, 4.0) << x << "," << y;
        }
    }
}

TEST(Jpeg, HigherQualityKeepsMoreDetailInMoreBytes) {
    TempDir dir;
    writeFile(dir.file("page.bmp"), makeBmp(BmpSpec(64, 64), texture));
    ASSERT_EQ(runEncoder({"-quality", "20", "-outfile", dir.file("low.jpg"), dir.file("page.bmp")}).status,
              0);
    ASSERT_EQ(runEncoder({"-quality", "90", "-outfile", dir.file("high.jpg"), dir.file("page.bmp")}).status,
              0);
    // The low-quality file must be less than half the size of the high-quality one.
    EXPECT_LT(readFile(dir.file("low.jpg")).size() * 2, readFile(dir.file("high.jpg")).size());
}

// What libjpeg itself writes for the picture with the encoder's settings, every row handed over
// at once.
std::string encodeWithLibjpeg(int width, int height, const std::function<Rgb(int, int)>& pixel, int quality,
                              bool grayscale) {
    // Rows run top-down and unpadded, with each pixel stored as blue, green, red, as in the BMP.
    std::vector<unsigned char> bgr(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            unsigned char* p = &bgr[(std::size_t(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(c.b);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.r);
        }
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    // JCS_EXT_BGR, a libjpeg-turbo colour space, reads the buffer in that byte order. It is set
    // before jpeg_set_defaults, which picks its defaults from it.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    // Grayscale replaces the output colour space after the defaults are set, as the -grayscale
    // switch asks.
    if (grayscale)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    // TRUE forces baseline quantisation tables, which caps each entry at 255 at low qualities.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[std::size_t(y)] = &bgr[std::size_t(y) * width * 3];
    // jpeg_write_scanlines may take fewer rows than it is offered, so the remaining rows are
    // offered again from next_scanline.
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, rows.data() + cinfo.next_scanline,
                             cinfo.image_height - cinfo.next_scanline);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // jpeg_mem_dest allocated the output with malloc, so it is copied and then freed.
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

// A page picture 101 pixels wide: white paper, a grey box whose brightness is the blue band's
// colour difference (blocks of one value in both), rules one pixel off the block grid either way, a
// line that differs from the row above only in its last pixel, detail in a corner.
Rgb pagePicture(int x, int y) {
    // The regions are checked in order, so the texture corner (x from 80, y from 64) wins over the
    // blue band, which covers y 64 to 95 only left of x 80.
    if (x >= 20 && x < 52 && y >= 16 && y < 40)
        return {193, 193, 193};
    if (y == 47 || x == 71)
        return {0, 0, 0};
    if (y == 55 && x == 100)
        return {250, 255, 255};
    if (x >= 80 && y >= 64)
        return texture(x, y);
    if (y >= 64 && y < 96)
        return {30, 90, 200};
    return {255, 255, 255};
}

// The encoder takes shortcuts on rows and blocks it has seen before; what it writes must be what
// libjpeg writes, byte for byte.
TEST(Jpeg, WritesWhatLibjpegWritesForThePicture) {
    TempDir dir;
    // Neither 101 nor 107 is a multiple of 8 or 16, so the last blocks in each direction are
    // partial.
    const int width = 101, height = 107; // neither a whole number of blocks
    writeFile(dir.file("page.bmp"), makeBmp(BmpSpec(width, height), pagePicture));
    for (const bool grayscale : {false, true}) {
        for (const int quality : {75, 30, 100}) {
            SCOPED_TRACE(std::to_string(quality) + (grayscale ? " grey" : " colour"));
            std::vector<std::string> args{"-quality", std::to_string(quality), "-outfile",
                                          dir.file("page.jpg"), dir.file("page.bmp")};
            // -grayscale goes first, ahead of -quality.
            if (grayscale)
                args.insert(args.begin(), "-grayscale");
            ASSERT_EQ(runEncoder(args).status, 0);
            EXPECT_EQ(readFile(dir.file("page.jpg")),
                      encodeWithLibjpeg(width, height, pagePicture, quality, grayscale));
        }
    }
}

// Qualities outside 1..100 act as the nearest end of the range, and switches may come in any order.
TEST(Jpeg, EquivalentCommandLinesWriteTheSameFile) {
    TempDir dir;
    const std::string bmp = dir.file("page.bmp");
    writeFile(bmp, makeBmp(BmpSpec(48, 40), texture));
    // Quality 0 and -7 act as 1, while 101 and a number too long for any integer act as 100. No
    // quality acts as 75, and the last case only swaps the switches.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"-quality", "0"}, {"-quality", "1"}},
        {{"-quality", "-7"}, {"-quality", "1"}},
        {{"-quality", "101"}, {"-quality", "100"}},
        {{"-quality", "99999999999999999999999"}, {"-quality", "100"}},
        {{}, {"-quality", "75"}},
        {{"-grayscale", "-quality", "50"}, {"-quality", "50", "-grayscale"}},
    };
    for (const auto& [first, second] : cases) {
        auto a = first;
        // a puts its switches first and b puts -outfile first; the input file ends both.
        a.insert(a.end(), {"-outfile", dir.file("a.jpg"), bmp});
        auto b = second;
        b.insert(b.begin(), {"-outfile", dir.file("b.jpg")});
        b.push_back(bmp);
        ASSERT_EQ(runEncoder(a).status, 0);
        ASSERT_EQ(runEncoder(b).status, 0);
        // Only the list lengths are printed, which is enough to tell the failing case apart.
        EXPECT_EQ(readFile(dir.file("a.jpg")), readFile(dir.file("b.jpg")))
            << first.size() << " " << second.size();
    }
}

struct BadInputCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* message;
};

// Copies the spec into the lambda, so the case table can hold it after the temporary is gone.
std::function<void(const std::string&)> bmpWith(BmpSpec spec) {
    return [spec](const std::string& path) { writeFile(path, makeBmp(spec, gradient)); };
}

std::function<void(const std::string&)> bytes(std::string content) {
    return [content](const std::string& path) { writeFile(path, content); };
}

// Every input the encoder cannot use gives exit status 1 and a message naming the file and the
// reason; the output file of an earlier run is left as it was and no temporary file remains.
TEST(Jpeg, RejectsInputsItCannotEncode) {
    // A 10 by 10 BMP has rows of 30 bytes padded to 32, so it is 54 + 320 = 374 bytes long.
    // Cutting it to 30 bytes ends it inside the header; cutting it in half ends it inside the
    // pixels.
    const std::string full = makeBmp(BmpSpec(10, 10), gradient);
    const std::vector<BadInputCase> cases = {
        {"missing", [](const std::string&) {}, "No such file or directory"},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "not a regular file"},
        {"empty", bytes(""), "not a BMP file"},
        {"text", bytes("<html>not a picture</html>\n"), "not a BMP file"},
        {"short header", bytes(full.substr(0, 30)), "truncated BMP header"},
        {"short pixels", bytes(full.substr(0, full.size() / 2)), "truncated BMP pixel data"},
        {"pixels past the end", bmpWith(BmpSpec(10, 10).pixelsAt(0xffffffffu)), "truncated BMP pixel data"},
        {"32 bits", bmpWith(BmpSpec(10, 10).bits(32)), "unsupported BMP format"},
        {"8 bits", bmpWith(BmpSpec(10, 10).bits(8)), "unsupported BMP format"},
        {"compressed", bmpWith(BmpSpec(10, 10).compressed(1)), "unsupported BMP format"},
        {"bit fields", bmpWith(BmpSpec(10, 10).compressed(3)), "unsupported BMP format"},
        {"core header", bmpWith(BmpSpec(10, 10).header(12)), "unsupported BMP header"},
        {"zero width", bmpWith(BmpSpec(0, 10)), "unsupported picture size"},
        {"zero height", bmpWith(BmpSpec(10, 0)), "unsupported picture size"},
        {"negative width", bmpWith(BmpSpec(-10, 10)), "unsupported picture size"},
        {"too wide", bmpWith(BmpSpec(70000, 1)), "unsupported picture size"},
        {"most negative height", bytes([&] {
             std::string b = full;
             // Bytes 22 to 25 hold the height (14 header bytes, then the info-header size and the
             // width). 0x80000000 is the most negative 32-bit height, and its negation does not
             // fit in 32 bits.
             b.replace(22, 4, std::string("\0\0\0\x80", 4));
             return b;
         }()),
         "unsupported picture size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string input = dir.file("page.bmp");
        c.make(input);
        // An earlier output is put in page.jpg so each case can show that it is kept.
        writeFile(dir.file("page.jpg"), "earlier picture");
        // The listing taken now includes page.jpg and whatever the case made, so no new file may
        // appear.
        const auto before = filesIn(dir.path());

        const EncoderRun run = runEncoder({"-outfile", dir.file("page.jpg"), input});
        EXPECT_EQ(run.status, 1);
        // The message starts with the input's path and a colon.
        EXPECT_NE(run.errors.find(input + ": "), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(readFile(dir.file("page.jpg")), "earlier picture");
        EXPECT_EQ(filesIn(dir.path()), before);
    }
}

TEST(Jpeg, RejectsBadCommandLines) {
    TempDir dir;
    const std::string in = dir.file("page.bmp");
    const std::string out = dir.file("page.jpg");
    writeFile(in, makeBmp(BmpSpec(8, 8), gradient));
    // A -quality directly before -outfile takes -outfile as its number and is rejected. The input
    // must be the single last word.
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{}, "no -outfile given"},
        {{in}, "no -outfile given"},
        {{"-outfile", out}, "no input file given"},
        {{"-outfile"}, "-outfile needs a file name"},
        {{"-outfile", "", in}, "-outfile needs a file name"},
        {{"-outfile", out, "-quality"}, "-quality needs a number"},
        {{"-quality", "high", "-outfile", out, in}, "-quality needs a number, not \"high\""},
        {{"-quality", "7x", "-outfile", out, in}, "-quality needs a number, not \"7x\""},
        {{"-quality", "-outfile", out, in}, "-quality needs a number, not \"-outfile\""},
        {{"-progressive", "-outfile", out, in}, "unknown option -progressive"},
        {{in, "-outfile", out}, "the input file must be the last word"},
        {{"-outfile", out, in, in}, "the input file must be the last word"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        const EncoderRun run = runEncoder(args);
        // Command-line mistakes give status 2 and the usage text, unlike the status 1 of unusable
        // input, and they create no output.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("usage: jpeg"), std::string::npos) << run.errors;
        EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"page.bmp"});
    }
}

TEST(Jpeg, OutputThatCannotBeWrittenLeavesNoFileBehind) {
    TempDir dir;
    const std::string in = dir.file("page.bmp");
    writeFile(in, makeBmp(BmpSpec(200, 200), texture));

    // A folder that does not exist makes the output fail at once, with the system's message after
    // the path.
    const std::string nowhere = dir.file("missing/page.jpg");
    EncoderRun run = runEncoder({"-outfile", nowhere, in});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(nowhere + ": No such file or directory"), std::string::npos) << run.errors;

    // The disk fills up halfway through the picture.
    writeFile(dir.file("page.jpg"), "earlier picture");
    // The 4096-byte limit stops the writing partway through the picture. The earlier page.jpg must
    // stay as it was, and no partial file may remain.
    run = runEncoder({"-quality", "100", "-outfile", dir.file("page.jpg"), in}, 4096);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(dir.file("page.jpg") + ": "), std::string::npos) << run.errors;
    EXPECT_EQ(readFile(dir.file("page.jpg")), "earlier picture");
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"page.bmp", "page.jpg"}));
}

} // namespace
} // namespace quillon
