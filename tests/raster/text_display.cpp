/*
 * Displays one page of a PDF through the engine on a device that only takes text and
 * marked-content callbacks, and returns the text elements the drawing surface recorded. The device
 * passes fonts and glyphs to a TextOutput, along with a clip region the size of the page. It
 * passes marked content to the free beginMarkedContent and endMarkedContent functions. displayText
 * puts a fresh page object in place as the current one around the display, then copies each text
 * run out of it. displayPdfText first writes an in-memory PDF to a file, and onePagePdf builds
 * such a PDF from a PdfWriter.
 */
#include "raster/text_display.h"

#include "raster/engine_params.h"
#include "raster/marked_content.h"
#include "raster/text_output.h"
#include "support/pdf_writer.h"
#include "support/test_env.h"
#include "surface/drawing_surface.h"
#include "surface/page_object.h"

#include <OutputDev.h>
#include <PDFDoc.h>
#include <goo/GooString.h>

#include <memory>

namespace quillon::test {

namespace {

// Only text reaches the surface: whatever the glyph requests are, they are TextOutput's.
class TextOnlyDevice : public OutputDev {
  public:
    // TextOutput is given the cross-reference table before any page starts.
    explicit TextOnlyDevice(XRef* xref) { m_text.startDoc(xref); }

    // Device y grows downward, so a baseline 700 pt up on a 792 pt page is recorded at y 92.
    bool upsideDown() override { return true; }
    // The engine calls drawChar once per character, which gives one recorded element per glyph.
    bool useDrawChar() override { return true; }
    // Type 3 glyph procedures are not run; their characters still reach drawChar as text.
    bool interpretType3Chars() override { return false; }
    // Paths and images are skipped, so only text reaches the surface.
    bool needNonText() override { return false; }

    void startPage(int, GfxState* state, XRef*) override {
        // Makes a clip covering the whole page in the state's units, with each size rounded to the
        // nearest whole number (612.0 + 0.5 truncates to 612).
        m_clip = CreateRectRgn(0, 0, int(state->getPageWidth() + 0.5), int(state->getPageHeight() + 0.5));
        m_text.startPage();
    }
    void updateFont(GfxState* state) override { m_text.updateFont(state); }
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode code, int nBytes, const Unicode* u, int uLen) override {
        // Dereferences m_clip, so drawChar relies on startPage having run first.
        m_text.drawChar(state, *m_clip, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
    }
    void beginMarkedContent(const char* name, Dict* properties) override {
        quillon::beginMarkedContent(name, properties);
    }
    void endMarkedContent(GfxState*) override { quillon::endMarkedContent(); }

  private:
    // Gets startDoc in the constructor and startPage on each page, before any font or glyph.
    TextOutput m_text;
    RegionPtr m_clip;
};

// Copies the run field by field, so the glyph outlives the page object it came from.
RecordedGlyph copyRun(const TextRun& run) {
    RecordedGlyph glyph;
    glyph.x = run.x;
    glyph.y = run.y;
    // length counts UTF-16 units, so a character beyond 16 bits fills two.
    glyph.text.assign(reinterpret_cast<const char16_t*>(run.text), std::size_t(run.length));
    glyph.face = run.faceName;
    glyph.fontWidth = run.fontWidth;
    glyph.fontHeight = run.fontHeight;
    glyph.bold = run.bold;
    glyph.italic = run.italic;
    glyph.angle = run.angle;
    glyph.color = run.color;
    return glyph;
}

} // namespace

DisplayedText displayText(const std::string& pdfPath, int page, double dpi) {
    // The configuration object stays alive for the whole display.
    EngineConfiguration config("config.lst");
    PDFDoc doc(std::make_unique<GooString>(pdfPath));
    DisplayedText result;
    if (!doc.isOk())
        return result;
    TextOnlyDevice device(doc.getXRef());
    // The deleter frees the page object on every path out of this function.
    std::unique_ptr<PageObject, void (*)(PageObject*)> recorded(NewPageObject(), DestroyPageObject);
    SetCurrentPageObject(recorded.get());
    // Resets the surface's character set, so the value read afterwards comes from this page's
    // drawing.
    SetCharSet(0);
    // Horizontal and vertical resolution are both dpi, with no rotation, media box on, no cropping
    // and no printing.
    doc.displayPage(&device, page, dpi, dpi, 0, true, false, false);
    // Unset before the recorded object is read and freed, so later drawing cannot write into it.
    SetCurrentPageObject(nullptr);
    result.charSet = PageBitmap().GetCharSet();
    for (int i = 0; i < recorded->elementCount; ++i) {
        const PageElement* element = recorded->elements[i];
        // Keeps only text elements that carry a run, in recorded order.
        if (element->kind == ELEMENT_TEXT && element->text)
            result.glyphs.push_back(copyRun(*element->text));
    }
    return result;
}

DisplayedText displayPdfText(const std::string& pdf, int page, double dpi) {
    TempDir dir;
    // The file stays inside dir, which lasts until displayText has returned.
    const std::string path = dir.file("fixture.pdf");
    writeFile(path, pdf);
    return displayText(path, page, dpi);
}

std::string onePagePdf(PdfWriter& pdf, const std::string& fontResource, const std::string& content) {
    // Catalog and Pages numbers are reserved first, because the page refers to Pages and Pages
    // refers back to the page.
    const int catalog = pdf.reserve();
    const int pages = pdf.reserve();
    const int stream = pdf.addStream(content);
    const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(pages) +
                             " 0 R /MediaBox [0 0 612 792] /Resources << /Font " + fontResource +
                             " >> /Contents " + std::to_string(stream) + " 0 R >>");
    pdf.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    return pdf.finish(catalog);
}

} // namespace quillon::test
