// jpeg: turns one uncompressed 24-bit BMP file into a JPEG file.
//
//   jpeg [-grayscale] [-quality N] -outfile FILE INPUT.bmp
//
// Exit status: 0 written, 1 the input could not be read or the output not written, 2 bad options.
#include "bmp_image.h"
#include "jpeg_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Options {
    quillon::jpeg::EncodeOptions encode;
    std::string output;
    std::string input;
};

int usage(const char* problem) {
    std::fprintf(stderr, "jpeg: %s\nusage: jpeg [-grayscale] [-quality N] -outfile FILE INPUT.bmp\n",
                 problem);
    return kUsage;
}

// A whole decimal number, clamped to 0..100 as libjpeg's own quality scaling does; nullopt for
// anything that is not a number.
std::optional<int> parseQuality(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10); // out of range gives LONG_MIN or LONG_MAX
    if (end == text || *end != '\0')
        return std::nullopt;
    if (value < 0)
        return 0;
    if (value > 100)
        return 100;
    return static_cast<int>(value);
}

// Switches come in any order; the input is the last word and the only one that is not a switch.
std::optional<int> parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const bool hasValue = i + 1 < argc;
        if (word == "-outfile") {
            if (!hasValue || argv[i + 1][0] == '\0')
                return usage("-outfile needs a file name");
            options.output = argv[++i];
        } else if (word == "-quality") {
            if (!hasValue)
                return usage("-quality needs a number");
            const auto quality = parseQuality(argv[++i]);
            if (!quality)
                return usage((std::string("-quality needs a number, not \"") + argv[i] + "\"").c_str());
            options.encode.quality = *quality;
        } else if (word == "-grayscale") {
            options.encode.grayscale = true;
        } else if (word.size() > 1 && word[0] == '-') {
            return usage(("unknown option " + word).c_str());
        } else if (i + 1 != argc) {
            return usage("the input file must be the last word");
        } else {
            options.input = word;
        }
    }
    if (options.output.empty())
        return usage("no -outfile given");
    if (options.input.empty())
        return usage("no input file given");
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto status = parse(argc, argv, options))
        return *status;

    quillon::jpeg::BmpFile image;
    std::string error;
    if (!image.open(options.input, error)) {
        std::fprintf(stderr, "jpeg: %s: %s\n", options.input.c_str(), error.c_str());
        return kFailed;
    }
    if (!quillon::jpeg::writeJpeg(image, options.encode, options.output, error)) {
        std::fprintf(stderr, "jpeg: %s: %s\n", options.output.c_str(), error.c_str());
        return kFailed;
    }
    return 0;
}
