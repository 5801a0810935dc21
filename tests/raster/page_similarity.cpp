// Compares page bitmaps with an independent renderer on real documents: each page is painted at
// 100 dpi through PDF_GetPageBmp and by pdftoppm, and two figures say how alike they are:
//  - grey: 1 - mean |difference| / 255 of the two pages' grey levels averaged over 4x4 blocks
//    (text drawn with other faces differs in shape but not much in weight);
//  - ink: the F1 score of dark pixels (grey < 128), a dark pixel counting as matched when the other
//    page is dark within 2 pixels.
// Usage: page_similarity [--png folder] file.pdf page...  (one line per page; with --png the two
// renderings side by side, ours on the left, as folder/<name>-<page>.png)
#include "quillon/quillon.h"

#include "support/test_env.h"

#include <QImage>
#include <QPainter>

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kDpi = 100;

bool runPdftoppm(const std::string& pdf, int page, const std::string& prefix) {
    const std::string number = std::to_string(page);
    const std::string dpi = std::to_string(kDpi);
    std::vector<std::string> words = {"pdftoppm", "-q",   "-r",          dpi, "-f",  number,
                                      "-l",       number, "-singlefile", pdf, prefix};
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "pdftoppm", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The packed 24-bit bitmap as an image.
QImage fromPacked(const GlobalMemory* memory) {
    BitmapInfoHeader header;
    std::memcpy(&header, memory->bytes, sizeof header);
    QImage image(header.width, header.height, QImage::Format_RGB32);
    const int stride = (header.width * 3 + 3) / 4 * 4;
    for (int y = 0; y < header.height; ++y) {
        const unsigned char* row =
            memory->bytes + sizeof header + std::size_t(header.height - 1 - y) * stride;
        for (int x = 0; x < header.width; ++x)
            image.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    return image;
}

std::vector<int> greyOf(const QImage& image, int width, int height) {
    std::vector<int> grey(std::size_t(width) * height, 255);
    for (int y = 0; y < std::min(height, image.height()); ++y)
        for (int x = 0; x < std::min(width, image.width()); ++x)
            grey[std::size_t(y) * width + x] = qGray(image.pixel(x, y));
    return grey;
}

double greySimilarity(const std::vector<int>& a, const std::vector<int>& b, int width, int height) {
    double sum = 0;
    int blocks = 0;
    for (int by = 0; by + 4 <= height; by += 4)
        for (int bx = 0; bx + 4 <= width; bx += 4) {
            int sa = 0, sb = 0;
            for (int y = by; y < by + 4; ++y)
                for (int x = bx; x < bx + 4; ++x)
                    sa += a[std::size_t(y) * width + x], sb += b[std::size_t(y) * width + x];
            sum += std::abs(sa - sb) / 16.0;
            ++blocks;
        }
    return blocks ? 1 - sum / blocks / 255 : 1;
}

// Dark pixels of a that have a dark pixel of b within 2 pixels, and how many dark pixels a has.
std::pair<long, long> matchedInk(const std::vector<int>& a, const std::vector<int>& b, int width,
                                 int height) {
    long dark = 0, matched = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (a[std::size_t(y) * width + x] >= 128)
                continue;
            ++dark;
            bool found = false;
            for (int dy = -2; dy <= 2 && !found; ++dy)
                for (int dx = -2; dx <= 2 && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    found =
                        u >= 0 && v >= 0 && u < width && v < height && b[std::size_t(v) * width + u] < 128;
                }
            matched += found;
        }
    return {matched, dark};
}

} // namespace

int main(int argc, char** argv) {
    int arg = 1;
    std::string pngFolder;
    if (argc > 2 && std::strcmp(argv[1], "--png") == 0) {
        pngFolder = argv[2];
        arg = 3;
    }
    if (argc - arg < 2) {
        std::fprintf(stderr, "usage: page_similarity [--png folder] file.pdf page...\n");
        return 2;
    }
    const std::string pdf = argv[arg++];
    DocumentHandle* doc = PDF_Open(pdf.c_str(), nullptr, nullptr, kDpi);
    if (!doc) {
        std::fprintf(stderr, "cannot open %s\n", pdf.c_str());
        return 1;
    }
    quillon::test::TempDir dir;
    for (; arg < argc; ++arg) {
        const int page = std::atoi(argv[arg]);
        GlobalMemory* memory = PDF_GetPageBmp(doc, page);
        if (!memory || !runPdftoppm(pdf, page, dir.file("ref"))) {
            std::printf("page %d: no bitmap\n", page);
            PDF_DestroyPageBmp(memory);
            continue;
        }
        const QImage ours = fromPacked(memory);
        PDF_DestroyPageBmp(memory);
        const QImage theirs(QString::fromStdString(dir.file("ref.ppm")));
        const int width = std::max(ours.width(), theirs.width()),
                  height = std::max(ours.height(), theirs.height());
        const auto a = greyOf(ours, width, height), b = greyOf(theirs, width, height);
        const auto [oursMatched, oursDark] = matchedInk(a, b, width, height);
        const auto [theirsMatched, theirsDark] = matchedInk(b, a, width, height);
        const double precision = oursDark ? double(oursMatched) / oursDark : 1;
        const double recall = theirsDark ? double(theirsMatched) / theirsDark : 1;
        const double f1 = precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0;
        std::printf("page %d: %dx%d vs %dx%d grey %.3f ink %.3f (precision %.3f recall %.3f)\n", page,
                    ours.width(), ours.height(), theirs.width(), theirs.height(),
                    greySimilarity(a, b, width, height), f1, precision, recall);
        if (!pngFolder.empty()) {
            QImage both(width * 2 + 10, height, QImage::Format_RGB32);
            both.fill(Qt::gray);
            QPainter painter(&both);
            painter.drawImage(0, 0, ours);
            painter.drawImage(width + 10, 0, theirs);
            painter.end();
            const std::string base = pdf.substr(pdf.rfind('/') + 1);
            both.save(QString::fromStdString(pngFolder + "/" + base + "-" + std::to_string(page) + ".png"));
        }
    }
    PDF_Close(doc);
    return 0;
}
