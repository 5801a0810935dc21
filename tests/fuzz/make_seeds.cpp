// Writes the seed corpora of the fuzz targets into the folder given: small documents, profiles,
// pictures and command lines of the kinds the tests build, one file each.
//
//   make_seeds FOLDER    makes FOLDER/pdf_page, FOLDER/object_numbers, FOLDER/ini, FOLDER/bmp and
//                        FOLDER/command_line
#include "support/pdf_pages.h"
#include "support/pdf_writer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using quillon::test::makePdf;
using quillon::test::PageSpec;
using quillon::test::PdfWriter;

void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Resource dictionary that names Helvetica F1, which the text seeds select with "/F1 12 Tf".
const std::string kFont = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";

// A document whose outline holds the titles given, each leading to page 1.
std::string outlinePdf(const std::vector<std::string>& titles) {
    PdfWriter pdf;
    // The outline is reserved first because every item's /Parent names it. All items are reserved
    // before any is set, so each item can name the next one's number in /Next.
    const int outline = pdf.reserve();
    std::vector<int> items;
    for (std::size_t i = 0; i < titles.size(); ++i)
        items.push_back(pdf.reserve());
    // Titles are inserted verbatim, so each must already be a PDF string, either literal "(...)"
    // or hex "<...>". The last item gets no /Next.
    for (std::size_t i = 0; i < titles.size(); ++i)
        pdf.set(items[i],
                "<< /Title " + titles[i] + " /Parent " + std::to_string(outline) + " 0 R /Dest [0 /Fit]" +
                    (i + 1 < titles.size() ? " /Next " + std::to_string(items[i + 1]) + " 0 R" : "") + " >>");
    // front() and back() require at least one title.
    pdf.set(outline, "<< /First " + std::to_string(items.front()) + " 0 R /Last " +
                         std::to_string(items.back()) + " 0 R /Count " + std::to_string(titles.size()) +
                         " >>");
    // One text page, with the outline handed to makePdf as an /Outlines reference.
    return makePdf(pdf, {PageSpec("BT /F1 12 Tf 72 700 Td (Outline) Tj ET", kFont)},
                   "/Outlines " + std::to_string(outline) + " 0 R");
}

std::vector<std::pair<std::string, std::string>> pdfSeeds() {
    // Two link annotations: a URI whose query holds an ampersand and double quotes, and an
    // internal destination to page index 0.
    const std::string link = "/Annots [<< /Type /Annot /Subtype /Link /Rect [72 72 200 100] "
                             "/A << /S /URI /URI (https://example.org/?a=1&b=\"2\") >> >> "
                             "<< /Type /Annot /Subtype /Link /Rect [72 120 200 150] /Dest [0 /Fit] >>]";
    // Each name becomes a file in both pdf_page and object_numbers. The markup_text seed shows a
    // script tag as page text, and draws a second string in rendering mode 3, which is invisible.
    return {
        {"text.pdf", quillon::test::makeTextPdf(2)},
        {"markup_text.pdf",
         makePdf({PageSpec("BT /F1 12 Tf 72 700 Td (</div><script>alert\\(1\\)</script>) Tj "
                           "0 -20 Td 3 Tr (hidden) Tj ET",
                           kFont)})},
        {"turned_text.pdf",
         makePdf({PageSpec("BT /F1 14 Tf 0.7 0.7 -0.7 0.7 200 400 Tm (Turned) Tj ET", kFont)})},
        {"paths.pdf", makePdf({"1 0 0 rg 10 10 100 100 re f 0 0 1 RG 5 w 10 10 m 300 400 l 200 50 l h S "
                               "q 50 50 200 200 re W n 0 1 0 rg 0 0 612 792 re f Q "
                               "0 0 m 0 552 247 1000 552 1000 c f*"})},
        {"inline_image.pdf", makePdf({"q 100 0 0 100 100 100 cm BI /W 4 /H 4 /BPC 8 /CS /G ID " +
                                      std::string(16, '\x80') + " EI Q"})},
        {"links.pdf", makePdf({PageSpec("BT /F1 12 Tf 72 80 Td (Link) Tj ET", kFont, link)})},
        {"outline.pdf", outlinePdf({"(Intro)", "(Say \"hi\" <b>)", "<FEFF00DC0062006503B1>", "(cut<>,7)"})},
        {"large_page.pdf", makePdf({PageSpec("1 0 0 rg 0 0 100 100 re f", "<< >>", "", 1440, 200)})},
    };
}

// A 24-bit BMP of width x height, bottom-up unless topDown, with its rows padded to four bytes.
std::string bmp(int width, int height, bool topDown) {
    // Rows are rounded up to a multiple of four bytes: a width of 5 gives 15 bytes, padded to 16;
    // a width of 4 gives exactly 12; a width of 1 gives 4.
    const int stride = (width * 3 + 3) & ~3;
    // For example, 5 x 3 gives 48 pixel bytes.
    const std::uint32_t pixels = std::uint32_t(stride * height);
    std::string out = "BM";
    const auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += char(v >> (8 * i));
    };
    const auto le16 = [&](std::uint16_t v) {
        out += char(v);
        out += char(v >> 8);
    };
    // File header: the total size is 54 + pixels (14 file-header bytes plus a 40-byte info
    // header), so 5 x 3 gives 102; then the two reserved fields as one zero, and pixel data at
    // offset 54.
    le32(54 + pixels);
    le32(0);
    le32(54);
    le32(40);
    le32(std::uint32_t(width));
    // A top-down image stores a negative height: -2 is written as its two's complement bytes.
    le32(std::uint32_t(topDown ? -height : height));
    le16(1);
    le16(24);
    // Uncompressed, followed by the image size and the two resolution fields.
    le32(0);
    le32(pixels);
    le32(2835);
    le32(2835);
    // Zero colours used and important: a 24-bit image has no colour table.
    le32(0);
    le32(0);
    // i * 37 truncated to a byte varies along every row, so padding bytes are non-zero too.
    for (std::uint32_t i = 0; i < pixels; ++i)
        out += char(i * 37);
    return out;
}

// Joins the words with zero bytes, which fuzz_command_line splits on. There is no trailing zero,
// because it would add an empty last word: {"-h"} becomes just "-h".
std::string words(const std::vector<std::string>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out += (i ? std::string(1, '\0') : std::string()) + list[i];
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const std::string root = argv[1];
    // All five target folders are made first, so each later write has its folder.
    for (const char* target : {"pdf_page", "object_numbers", "ini", "bmp", "command_line"})
        fs::create_directories(root + "/" + target);

    for (const auto& [name, pdf] : pdfSeeds()) {
        write(root + "/pdf_page/" + name, pdf);
        write(root + "/object_numbers/" + name, pdf);
        // The same with a broken start of its table: the engine rebuilds the table from the headers.
        std::string damaged = pdf;
        // rfind takes the last startxref. A digit placed right after its newline turns an offset
        // such as 123 into 9123. A file without startxref is written undamaged.
        if (const std::size_t start = damaged.rfind("startxref\n"); start != std::string::npos)
            damaged.insert(start + 10, "9");
        write(root + "/object_numbers/damaged_" + name, damaged);
    }

    // fuzz_ini takes the section from the first bracket pair and the key from the line holding the
    // first '='. For profile.ini these are "ZoomRatio" and "Zoom"; for odd.ini, "Zoom Ratio" and
    // "Zoom " with its trailing blank.
    const std::pair<const char*, std::string> profiles[] = {
        {"profile.ini", "[ZoomRatio]\r\nZoom=150\r\n[CHTMLPage]\r\nm_szPageTitle=Mein Titel\r\n"
                        "m_clBackground=16777215\r\n[CPDFPassword]\r\nm_szUserPassword=QSEC1:AAAA\r\n"},
        {"odd.ini", "; comment\r\n[Zoom Ratio]\r\nZoom = 0x1F \r\nempty=\r\nquoted=\"  spaced  \"\r\n"
                    "[zoomratio]\r\nZoom=-5\r\n[Other\r\nkey\r\n=value\r\n"},
        {"config.ini", "[Quilldoc]\r\nCharSpaces=50\r\n[FontNameMapping]\r\nFontCount=2\r\n"
                       "DefaultFontName=Arial\r\nPdfFontName1=Helv\r\nOsFontName1=Arial\r\n"},
    };
    for (const auto& [name, text] : profiles)
        write(root + "/ini/" + name, text);

    // Row padding: 5 wide needs one padding byte per row, 4 wide needs none, and the single pixel
    // needs one.
    write(root + "/bmp/bottom_up.bmp", bmp(5, 3, false));
    write(root + "/bmp/top_down.bmp", bmp(4, 2, true));
    write(root + "/bmp/one_pixel.bmp", bmp(1, 1, false));

    // The last line puts a newline in the input path and a CR LF in the output path.
    const std::vector<std::vector<std::string>> commandLines = {
        {"-q", "-m", "-r", "-i", "book.pdf", "-o", "out/book.htm"},
        {"-q", "-m", "-r", "-f", "3", "-l", "5", "-c", "-i", "book.pdf"},
        {"-z", "150", "-j", "99", "-g", "-b", "0", "-d", "-u", "user pw", "-w", "owner"},
        {"-f", "+3", "-l", "-2", "--", "-q"},
        {"-h"},
        {"-i", "a\nb.pdf", "-o", "/tmp/x\r\ny/"},
    };
    // Files are named words0 to words5, in list order.
    for (std::size_t i = 0; i < commandLines.size(); ++i)
        write(root + "/command_line/words" + std::to_string(i), words(commandLines[i]));
    return 0;
}
