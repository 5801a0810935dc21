// Embedded font programs kept per document: the engine's reader hands out again what it decoded
// for a document that keeps its programs, and only to that document.
#include "raster/font_programs.h"

#include "raster/engine_params.h"
#include "support/pdf_writer.h"
#include "support/test_env.h"

#include <GfxFont.h>
#include <PDFDoc.h>
#include <goo/GooString.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>

namespace quillon {
namespace {

using test::PdfWriter;

// The cleartext part of a Type 1 font program: enough for the engine to read its encoding.
std::string typeOneProgram(const std::string& name) {
    // The name appears in the bytes, so programs built for different names differ and tests can
    // tell documents apart.
    return "%!PS-AdobeFont-1.0: " + name + "\n/FontName /" + name +
           " def\n/Encoding StandardEncoding def\ncurrentdict end\n";
}

// Two uppercase digits per byte, then the ">" end marker that ASCIIHexDecode reads; for example
// "%!" becomes "2521>".
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + ">";
}

// The zlib stream of bytes.
std::string deflated(const std::string& bytes) {
    // compressBound gives the most compress2 may write. compress2 sets size to the real length,
    // and resize then trims the rest.
    uLongf size = compressBound(uLong(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              uLong(bytes.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

// A one-page document whose font (always object 1) embeds program, stored as the stream's data
// with filter entries when given.
class FontDocument {
  public:
    // reserve is called before addStream so the font gets the first object number and the program
    // the second. readProgram and decodedByEngine rely on numbers 1 and 2.
    explicit FontDocument(const std::string& streamData, const std::string& filter = "") {
        PdfWriter pdf;
        const int font = pdf.reserve();
        const int program = pdf.addStream(streamData, filter);
        const int descriptor =
            pdf.add("<< /Type /FontDescriptor /FontName /Test /Flags 32 /FontBBox [0 0 500 700] "
                    "/ItalicAngle 0 /Ascent 700 /Descent 0 /CapHeight 700 /StemV 80 "
                    "/FontFile " +
                    std::to_string(program) + " 0 R >>");
        pdf.set(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Test /FontDescriptor " +
                          std::to_string(descriptor) + " 0 R >>");
        const int catalog = pdf.addPages({"BT /F1 12 Tf 72 720 Td (A) Tj ET"});
        test::writeFile(m_dir.file("font.pdf"), pdf.finish(catalog));
        // m_doc is declared after m_dir, so the document is destroyed before the folder holding
        // its file.
        m_doc = std::make_unique<PDFDoc>(std::make_unique<GooString>(m_dir.file("font.pdf")));
    }

    XRef* xref() const { return m_doc->getXRef(); }

    // Builds the font as the engine does for every page that uses it, and reads its program.
    std::string readProgram() const {
        const Ref ref{1, 0};
        Object dict = xref()->fetch(ref);
        // Each call builds a new GfxFont, as a new page would. A second read therefore cannot
        // reuse anything held by the first font object.
        const std::unique_ptr<GfxFont> font = GfxFont::makeFont(xref(), "F1", ref, dict.getDict());
        if (!font)
            return "(no font)";
        const auto bytes = font->readEmbFontFile(xref());
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(no program)";
    }

    // The program as the engine's own streams decode it (always object 2).
    std::string decodedByEngine() const {
        // toUnsignedChars runs the stream through its filters, giving the engine's own decoding to
        // compare against.
        Object stream = xref()->fetch(Ref{2, 0});
        const std::vector<unsigned char> bytes = stream.getStream()->toUnsignedChars();
        stream.streamClose();
        return std::string(bytes.begin(), bytes.end());
    }

  private:
    test::TempDir m_dir;
    std::unique_ptr<PDFDoc> m_doc;
};

class FontProgramsTest : public ::testing::Test {
  protected:
    test::IsolatedUser user;
    // Declared after user, so the configuration is loaded inside the isolated user's folders.
    EngineConfiguration engine{"config.lst"};
};

TEST_F(FontProgramsTest, AProgramIsDecodedOnceAndHandedOutAsDecoded) {
    struct Case {
        const char* name;
        std::string streamData;
        std::string filter;
    };
    const std::string program = typeOneProgram("Kept");
    const Case cases[] = {
        {"plain", program, ""},
        {"filtered", hex(program), "/Filter /ASCIIHexDecode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FontDocument document(c.streamData, c.filter);
        // FontPrograms is tied to this document's XRef, and nothing is kept until a program is
        // read.
        const FontPrograms kept(document.xref());
        EXPECT_EQ(kept.keptCount(), 0u);
        EXPECT_EQ(document.readProgram(), program);
        EXPECT_EQ(kept.keptCount(), 1u);
        const std::size_t reusedAfterFirstPage = kept.reuseCount();
        EXPECT_EQ(document.readProgram(), program);
        // The second font object is served from the kept copy: the reuse count grows while the
        // kept count stays at one.
        EXPECT_GT(kept.reuseCount(), reusedAfterFirstPage);
        EXPECT_EQ(kept.keptCount(), 1u);
    }
}

TEST_F(FontProgramsTest, CompressedProgramsReadAsTheEngineDecodesThem) {
    struct Case {
        const char* name;
        std::string streamData;
        std::string filter;
    };
    // The 3000 padding bytes give the compressed stream enough length that halving it or changing
    // its tail still leaves data to decode.
    const std::string program = typeOneProgram("Packed") + std::string(3000, '%');
    const std::string packed = deflated(program);
    std::string wrongChecksum = packed;
    // In the zlib format, the last four bytes are the Adler-32 checksum, so flipping bits in the
    // final byte breaks only the check.
    wrongChecksum.back() = char(wrongChecksum.back() ^ 0x55);
    const Case cases[] = {
        {"flate", packed, "/Filter /FlateDecode"},
        {"flate in an array", packed, "/Filter [/FlateDecode]"},
        {"checksum that does not match", wrongChecksum, "/Filter /FlateDecode"},
        {"cut short", packed.substr(0, packed.size() / 2), "/Filter /FlateDecode"},
        {"no zlib header", packed.substr(2), "/Filter /FlateDecode"},
        {"predictor", packed, "/Filter /FlateDecode /DecodeParms << /Predictor 2 /Columns 4 >>"},
        {"two filters", hex(packed), "/Filter [/ASCIIHexDecode /FlateDecode]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FontDocument document(c.streamData, c.filter);
        // For the broken cases, the engine's output, however partial, is the expected value; the
        // test checks that kept and direct reads agree.
        const std::string engine = document.decodedByEngine();
        const FontPrograms kept(document.xref());
        EXPECT_EQ(document.readProgram(), engine);
        EXPECT_EQ(document.readProgram(), engine);
    }
    // Only the intact stream is compared against the original program.
    EXPECT_EQ(FontDocument(packed, "/Filter /FlateDecode").decodedByEngine(), program);
}

// Both documents number their font 1 and their program 2, so programs kept by object number alone
// would be mixed up.
TEST_F(FontProgramsTest, DocumentsWithTheSameObjectNumbersKeepTheirOwnPrograms) {
    const FontDocument first(typeOneProgram("First"));
    const FontDocument second(typeOneProgram("Second"));
    const FontPrograms firstKept(first.xref());
    const FontPrograms secondKept(second.xref());
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(first.readProgram(), typeOneProgram("First"));
        EXPECT_EQ(second.readProgram(), typeOneProgram("Second"));
    }
    EXPECT_EQ(firstKept.keptCount(), 1u);
    EXPECT_EQ(secondKept.keptCount(), 1u);
}

TEST_F(FontProgramsTest, ADocumentThatKeepsNothingIsReadAsBefore) {
    const FontDocument document(typeOneProgram("Plain"));
    EXPECT_EQ(document.readProgram(), typeOneProgram("Plain"));
    {
        const FontPrograms kept(document.xref());
        EXPECT_EQ(document.readProgram(), typeOneProgram("Plain"));
        EXPECT_EQ(kept.keptCount(), 1u);
    }
    // Gone with the object: a new one starts empty.
    EXPECT_EQ(document.readProgram(), typeOneProgram("Plain"));
    // The earlier FontPrograms has been destroyed, and the new one has not seen a read yet.
    const FontPrograms again(document.xref());
    EXPECT_EQ(again.keptCount(), 0u);
}

} // namespace
} // namespace quillon
