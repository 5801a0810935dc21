// Fonts built once per document: resource dictionaries made while a document keeps its fonts give
// the fonts the engine's own constructor gives, page after page, and reuse what was built.
#include "raster/document_fonts.h"

#include "raster/engine_params.h"
#include "support/pdf_writer.h"
#include "support/test_env.h"

#include <Gfx.h>
#include <GfxFont.h>
#include <PDFDoc.h>
#include <Parser.h>
#include <Stream.h>
#include <goo/GooString.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace quillon {
namespace {

using test::PdfWriter;

// The engine's own constructor, which the one of this program takes the place of.
using ResourcesConstructor = void (*)(GfxResources*, XRef*, Dict*, GfxResources*);
// RTLD_NEXT skips this program's own definition of the symbol and returns the next one in load
// order. The result is null when there is none, which the first test checks before any call.
ResourcesConstructor enginesConstructor() {
    return reinterpret_cast<ResourcesConstructor>(dlsym(RTLD_NEXT, "_ZN12GfxResourcesC1EP4XRefP4DictPS_"));
}

// A resource dictionary built by the engine's own constructor.
class EnginesResources {
  public:
    // Runs the engine's constructor directly on raw storage, so this program's replacement
    // constructor is never involved.
    EnginesResources(XRef* xref, Dict* resources) {
        enginesConstructor()(reinterpret_cast<GfxResources*>(&m_storage), xref, resources, nullptr);
    }
    // The object was made by placement, so its destructor must be called by hand; copying is
    // deleted because a copy of the bytes would be destroyed twice.
    ~EnginesResources() { get()->~GfxResources(); }
    EnginesResources(const EnginesResources&) = delete;
    EnginesResources& operator=(const EnginesResources&) = delete;
    // std::launder is needed to reach an object created in this storage through a pointer to the
    // storage.
    GfxResources* get() { return std::launder(reinterpret_cast<GfxResources*>(&m_storage)); }

  private:
    alignas(GfxResources) unsigned char m_storage[sizeof(GfxResources)];
};

// A resource dictionary as text, and the font tags to look up in it, including tags it does not
// have.
struct ResourceCase {
    const char* what;
    std::string resources; // the dictionary, object numbers as in fontDocument()
    std::vector<std::string> tags;
};

// Objects 1 to 4 are fonts, 5 a font dictionary of its own, 6 an integer; the cases refer to them.
std::string fontDocument() {
    // Objects are numbered in the order they are added, so the CMap stream added last is object 7,
    // the ToUnicode map that fonts 2 and 4 refer to.
    PdfWriter pdf;
    pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Serif /FirstChar 65 /LastChar 67 "
            "/Widths [600 700 800] /Encoding << /Differences [65 /B /A] >> /ToUnicode 7 0 R >>");
    pdf.add("<< /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold /FirstChar 32 /LastChar 33 "
            "/Widths [250 333] >>");
    pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding /Identity-H /DescendantFonts [<< "
            "/Type /Font /Subtype /CIDFontType2 /BaseFont /Mincho /CIDSystemInfo << /Registry (Adobe) "
            "/Ordering (Japan1) /Supplement 6 >> /DW 1000 /W [1 [500 600]] >>] /ToUnicode 7 0 R >>");
    pdf.add("<< /F1 1 0 R /Direct << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >>");
    pdf.add("42");
    pdf.addStream("/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange "
                  "<00> <FF> endcodespacerange 2 beginbfchar <41> <0416> <42> <00660069> endbfchar "
                  "endcmap CMapName currentdict /CMap defineresource pop end end");
    return pdf.finish(pdf.addPages({"BT /F1 12 Tf 72 720 Td (A) Tj ET"}));
}

class DocumentFontsTest : public ::testing::Test {
  protected:
    // Writes the document into the temporary folder and opens it. The members declared before
    // m_doc are built first, with the isolated user ahead of the engine configuration.
    DocumentFontsTest() {
        test::writeFile(m_dir.file("fonts.pdf"), fontDocument());
        m_doc = std::make_unique<PDFDoc>(std::make_unique<GooString>(m_dir.file("fonts.pdf")));
    }
    XRef* xref() { return m_doc->getXRef(); }
    // A resource dictionary of the document, parsed from text.
    Object resources(const std::string& text) {
        // The parser's lexer owns the stream.
        Parser parser(xref(), new MemStream(text.c_str(), 0, Goffset(text.size()), Object(objNull)), false);
        // Parses a single object from the text, resolving references against the document's
        // cross-reference table.
        return parser.getObj();
    }

    test::IsolatedUser user;
    EngineConfiguration engine{"config.lst"};
    test::TempDir m_dir;
    std::unique_ptr<PDFDoc> m_doc;
};

// Both null passes; a single null fails at once, before any member of the other font is read.
void expectSameFont(const GfxFont* engines, const GfxFont* ours) {
    ASSERT_EQ(engines == nullptr, ours == nullptr);
    if (!engines)
        return;
    EXPECT_EQ(*engines->getID(), *ours->getID());
    EXPECT_EQ(engines->getTag(), ours->getTag());
    EXPECT_EQ(engines->getName(), ours->getName());
    EXPECT_EQ(engines->getType(), ours->getType());
    EXPECT_EQ(engines->getFlags(), ours->getFlags());
    ASSERT_EQ(engines->isCIDFont(), ours->isCIDFont());
    EXPECT_EQ(engines->getToUnicode() == nullptr, ours->getToUnicode() == nullptr);
    // Every one-byte code (two bytes for CID fonts) reads as the same text with the same advance.
    const int bytes = engines->isCIDFont() ? 2 : 1;
    for (int code = 0; code < 256; ++code) {
        // A simple font reads only the first byte, so the text is code followed by code, while a
        // CID font reads the two bytes 0 and code.
        const char text[2] = {char(bytes == 2 ? 0 : code), char(code)};
        struct Glyph {
            CharCode code = 0;
            const Unicode* unicode = nullptr;
            int length = 0;
            double dx = 0, dy = 0, ox = 0, oy = 0;
            int used = 0;
        } engine, our;
        engine.used = engines->getNextChar(text, bytes, &engine.code, &engine.unicode, &engine.length,
                                           &engine.dx, &engine.dy, &engine.ox, &engine.oy);
        our.used = ours->getNextChar(text, bytes, &our.code, &our.unicode, &our.length, &our.dx, &our.dy,
                                     &our.ox, &our.oy);
        EXPECT_EQ(engine.used, our.used) << code;
        EXPECT_EQ(engine.code, our.code) << code;
        EXPECT_EQ(engine.dx, our.dx) << code;
        EXPECT_EQ(engine.dy, our.dy) << code;
        // Lengths are asserted first so the loop below never reads past the shorter Unicode
        // string.
        ASSERT_EQ(engine.length, our.length) << code;
        for (int i = 0; i < engine.length; ++i)
            EXPECT_EQ(engine.unicode[i], our.unicode[i]) << code;
    }
}

TEST_F(DocumentFontsTest, ResourcesHoldTheFontsTheEnginesOwnConstructorMakesPageAfterPage) {
    ASSERT_NE(enginesConstructor(), nullptr);
    // The direct fonts, one with an extra array of assorted values, are not kept. The integer, the
    // number and the reference to a missing object must give the same result from both
    // constructors.
    const ResourceCase cases[] = {
        {"fonts by reference",
         "<< /Font << /F1 1 0 R /F2 2 0 R /F3 3 0 R /F4 4 0 R >> >>",
         {"F1", "F2", "F3", "F4"}},
        {"the same fonts under other tags", "<< /Font << /G1 2 0 R /F2 1 0 R >> >>", {"G1", "F2", "F1"}},
        {"a font dictionary by reference, with a font in it", "<< /Font 5 0 R >>", {"F1", "Direct"}},
        {"fonts in the page's own dictionary",
         "<< /Font << /A << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Foo [1 2.5 true <48> (s) /N "
         "null 9 0 R] >> /B << /Type /Font /Subtype /Type1 /BaseFont /Symbol >> >> >>",
         {"A", "B"}},
        {"entries that are no fonts",
         "<< /Font << /N 6 0 R /M 42 /Lost 99 0 R /F1 1 0 R >> >>",
         {"N", "M", "Lost", "F1"}},
        {"no fonts", "<< /XObject << >> >>", {"F1"}},
    };
    // Fonts are kept for as long as this object lives, and each GfxResources made meanwhile takes
    // part.
    const DocumentFonts kept(xref());
    // The second pass repeats every page, so fonts named by reference are handed out again rather
    // than built.
    for (int pass = 1; pass <= 2; ++pass) {
        for (const ResourceCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", page " + std::to_string(pass));
            Object dict = resources(c.resources);
            ASSERT_TRUE(dict.isDict());
            EnginesResources engines(xref(), dict.getDict());
            // The ordinary constructor is the one this program replaces, so lookups here go
            // through the kept fonts.
            GfxResources ours(xref(), dict.getDict(), nullptr);
            for (const std::string& tag : c.tags) {
                SCOPED_TRACE(tag);
                expectSameFont(engines.get()->lookupFont(tag.c_str()).get(),
                               ours.lookupFont(tag.c_str()).get());
            }
            // A missing XObject reads as null from both constructors, so lookups other than fonts
            // behave as before.
            EXPECT_EQ(ours.lookupXObject("Nothing").isNull(),
                      engines.get()->lookupXObject("Nothing").isNull());
        }
    }
    // The fonts named by reference, once for each tag they go by; built on the first page that
    // names them and handed out again after.
    EXPECT_EQ(kept.keptCount(), 6u);
    // Six fonts are kept: F1 to F4 for objects 1 to 4, then G1 for object 2 and F2 for object 1.
    // Ten are reused: F1 for object 1 from object 5's dictionary and from the entries case on page
    // 1, then all eight of those again on page 2.
    EXPECT_EQ(kept.reuseCount(), 10u);
}

TEST_F(DocumentFontsTest, FontsAreKeptOnlyWhileTheDocumentKeepsThem) {
    Object dict = resources("<< /Font << /F1 1 0 R >> >>");
    std::shared_ptr<GfxFont> first;
    {
        // Within this scope both pages share one font object for F1, built once.
        const DocumentFonts kept(xref());
        GfxResources page1(xref(), dict.getDict(), nullptr);
        GfxResources page2(xref(), dict.getDict(), nullptr);
        first = page1.lookupFont("F1");
        EXPECT_EQ(page2.lookupFont("F1"), first);
        EXPECT_EQ(kept.keptCount(), 1u);
    }
    // Once the kept fonts are gone, a lookup builds a new font rather than handing out the earlier
    // one.
    GfxResources later(xref(), dict.getDict(), nullptr);
    ASSERT_NE(later.lookupFont("F1"), nullptr);
    EXPECT_NE(later.lookupFont("F1"), first);
}

} // namespace
} // namespace quillon
