// Tiling patterns: the device draws the tiles itself, with the cell's content read once; what it
// records and paints must be what the engine's own drawing of every tile gives.
#include "rendered_page.h"

#include "raster/page_display.h"
#include "surface/drawing_surface.h"
#include "surface/page_object_text.h"

#include <gtest/gtest.h>

#include <PDFDoc.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillon {
namespace {

using test::makePdf;
using test::PdfWriter;
using test::RenderedDocument;

// The device as it was before it drew tiles itself: the engine runs the cell for every tile.
class EngineTilesDevice : public PageOutputDev {
  public:
    using PageOutputDev::PageOutputDev;
    bool useTilingPatternFill() override { return false; }
};

struct Drawn {
    int elementCount = 0;
    std::string elements; // one line each
    std::vector<ColorRef> pixels;
};

// Records page 1 on device, then paints it, and gives both results.
Drawn draw(PDFDoc& doc, PageOutputDev& device) {
    Drawn drawn;
    PageObject* page = NewPageObject();
    SetCurrentPageObject(page);
    displayPageWithLinks(doc, device, 1, 72);
    SetCurrentPageObject(nullptr);
    drawn.elementCount = page->elementCount;
    drawn.elements = DescribePageObject(*page);
    DestroyPageObject(page);
    displayPageWithLinks(doc, device, 1, 72);
    for (int y = 0; y < PageBitmap().GetHeight(); ++y)
        for (int x = 0; x < PageBitmap().GetWidth(); ++x)
            drawn.pixels.push_back(PageBitmap().GetPixel(x, y));
    return drawn;
}

// A cell naming a graphics state, a colour space and a font of the pattern's resources by
// reference, placed by a matrix with a turn and a fraction, filling a path and some text.
std::string patternPage() {
    PdfWriter pdf;
    const int state = pdf.add("<< /LW 3 /LC 1 >>");
    const int space = pdf.add("[/CalRGB << /WhitePoint [0.95 1 1.09] >>]");
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const int cell =
        pdf.addStream("/S gs /C cs 0.8 0.1 0.1 sc 0 0 5 3 re f 0 0 m 7.5 6.25 l S "
                      "BT /F 4 Tf 1 5 Td (ab) Tj ET",
                      "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 9 7] /XStep 9.5 "
                      "/YStep 7.25 /Matrix [0.96 0.28 -0.28 0.96 3.3 4.7] /Resources << /ExtGState << /S " +
                          std::to_string(state) + " 0 R >> /ColorSpace << /C " + std::to_string(space) +
                          " 0 R >> /Font << /F " + std::to_string(font) + " 0 R >> >>");
    return makePdf(pdf, {{"/Pattern cs /P scn 40 50 170 120 re f 300 400 m 500 420 l 380 600 l f "
                          "BT /H 60 Tf 50 650 Td (Tile) Tj ET",
                          "<< /Pattern << /P " + std::to_string(cell) + " 0 R >> /Font << /H " +
                              std::to_string(font) + " 0 R >> >>"}});
}

TEST(TilingPatterns, DrawWhatTheEngineDrawsTileByTile) {
    test::IsolatedUser user;
    test::TempDir dir;
    RenderedDocument rendered(patternPage());
    const Drawn ours = draw(rendered.document(), rendered.device());
    EngineTilesDevice engine(dir.file("tmp"));
    engine.startDoc(rendered.document().getXRef());
    const Drawn engines = draw(rendered.document(), engine);

    EXPECT_GT(ours.elementCount, 1000) << "every tile is drawn";
    EXPECT_EQ(ours.elements, engines.elements);
    ASSERT_EQ(ours.pixels.size(), engines.pixels.size());
    EXPECT_TRUE(ours.pixels == engines.pixels);
    EXPECT_GT(ours.pixels.size() - std::count(ours.pixels.begin(), ours.pixels.end(), kWhite), 5000u)
        << "the cells are painted";
}

} // namespace
} // namespace quillon
