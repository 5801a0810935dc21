/*
 * Tests for the page-picture path: building the JPEG encoder's argument words from a page's file
 * names, drawing a page's non-text elements onto a bitmap, painting a page while it is still being
 * recorded, and converting whole pages into an .htm file plus a .jpg picture. Each test runs under
 * a test::IsolatedUser. ConvertPageTest copies the jpeg program into that user's program home,
 * because conversion calls the encoder from there. Early painting works only between
 * SetEarlyPainting(&picture) and SetEarlyPainting(nullptr) around a recording; the page then
 * records how far it was painted, and PagePicture::paint finishes from that element on.
 */
#include "html/page_background.h"
#include "html/page_conversion.h"
#include "html/page_html.h"
#include "html/page_picture.h"

#include "page_builder.h"
#include "settings/settings.h"
#include "support/pdf_writer.h"
#include "support/test_env.h"
#include "surface/device_context.h"
#include "surface/dib_bitmap.h"
#include "surface/drawing_surface.h"
#include "surface/page_object.h"
#include "surface/region.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace quillon {
namespace {

using test::RunSpec;

// The table shows two rules: "-quality" is passed only for values 1 to 100 (0, 101 and -5 add
// nothing), and "-grayscale" always comes before "-quality".
TEST(EncoderCommandLine, QualityOnlyWithinOneToHundredAndGreyBeforeIt) {
    test::IsolatedUser user;
    const std::string program = user.programHome() + "/jpeg";
    // The .htm extension is swapped for .bmp and .jpg, and the folder is kept.
    const PictureFiles files = PictureFilesOf("/out/pg_0003.htm");
    EXPECT_EQ(files.bitmap, "/out/pg_0003.bmp");
    EXPECT_EQ(files.picture, "/out/pg_0003.jpg");
    using Words = std::vector<std::string>;
    struct Case {
        int quality;
        bool grayscale;
        Words words;
    };
    const Case cases[] = {
        {0, false, {program, "-outfile", "/out/pg_0003.jpg", "/out/pg_0003.bmp"}},
        {1, false, {program, "-outfile", "/out/pg_0003.jpg", "-quality", "1", "/out/pg_0003.bmp"}},
        {75, false, {program, "-outfile", "/out/pg_0003.jpg", "-quality", "75", "/out/pg_0003.bmp"}},
        {100, false, {program, "-outfile", "/out/pg_0003.jpg", "-quality", "100", "/out/pg_0003.bmp"}},
        {101, false, {program, "-outfile", "/out/pg_0003.jpg", "/out/pg_0003.bmp"}},
        {-5, false, {program, "-outfile", "/out/pg_0003.jpg", "/out/pg_0003.bmp"}},
        {75,
         true,
         {program, "-outfile", "/out/pg_0003.jpg", "-grayscale", "-quality", "75", "/out/pg_0003.bmp"}},
        {0, true, {program, "-outfile", "/out/pg_0003.jpg", "-grayscale", "/out/pg_0003.bmp"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncoderCommandLine(files, c.quality, c.grayscale), c.words)
            << c.quality << " " << c.grayscale;

    // Names are words of their own: blanks, quotes and shell characters reach the encoder unchanged.
    const PictureFiles odd = PictureFilesOf("/o u t/\"a\" $(b);c.x.htm");
    // The result is a word list rather than one command string, so names need no quoting.
    EXPECT_EQ(EncoderCommandLine(odd, 0, false),
              (Words{program, "-outfile", "/o u t/\"a\" $(b);c.x.jpg", "/o u t/\"a\" $(b);c.x.bmp"}));
    // A name without an extension gets ".jpg" appended.
    EXPECT_EQ(PictureFilesOf("page").picture, "page.jpg");

    // The encoder path comes from QUILLON_HOME. A home of "/" must give "/jpeg", not "//jpeg". The
    // program path above was taken before this override.
    test::ScopedEnv root("QUILLON_HOME", "/");
    EXPECT_EQ(EncoderCommandLine(files, 0, false).front(), "/jpeg") << "no doubled separator";
}

// Each test starts from a 100x100 bitmap filled white. draw() sends a page through
// DrawPageBackground, so a pixel that is still white was not drawn.
class PageBackgroundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_bitmap.Create(100, 100));
        m_bitmap.Fill(kWhite);
    }
    void draw(const PageObject& page) {
        DeviceContext dc(m_bitmap);
        DrawPageBackground(dc, page);
    }
    ColorRef at(int x, int y) const { return m_bitmap.GetPixel(x, y); }
    // Counts pixels of one colour in the half-open box [left,right) x [top,bottom). For example,
    // (0,0,100,100) checks all 10,000 pixels.
    int countOf(ColorRef color, int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += at(x, y) == color;
        return n;
    }

    test::IsolatedUser m_user;
    DibBitmap m_bitmap;
};

TEST_F(PageBackgroundTest, DrawsInRecordingOrderWithClipsAndLeavesWhiteImagePixelsOut) {
    // ColorRef keeps red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    constexpr ColorRef red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;
    auto page = test::newPage(100, 100);
    test::addPolygon(*page, {{10, 10}, {50, 10}, {50, 50}, {10, 50}}, 1, red);
    test::addImage(*page, 20, 20, 10, 10, 2, 2, 0, green); // white pixels only: the red stays
    // This image covers 60..80 by 10..30, so (70,20) turns green and (55,20) to its left stays
    // white.
    test::addImage(*page, 60, 10, 20, 20, 2, 2, 1, green);
    // The clip rectangle keeps x below 30. The line at y=70 survives at (10,70) but not at
    // (50,70).
    const int left[4] = {0, 0, 30, 100};
    test::addClip(*page, left);
    test::addLine(*page, 0, 70, 100, 70, 3, blue);
    // A null clip clears the clip, so the line at y=90 is drawn across the full width.
    test::addClip(*page, nullptr);
    test::addLine(*page, 0, 90, 100, 90, 3, blue);
    // This polygon is recorded after the red square and overlaps it at (42,42). Green there shows
    // that elements are drawn in recording order.
    test::addPolygon(*page, {{40, 40}, {45, 40}, {45, 45}, {40, 45}}, 2, green); // drawn over the red square
    draw(*page);

    EXPECT_EQ(at(25, 25), red);
    EXPECT_EQ(at(12, 12), red);
    EXPECT_EQ(at(42, 42), green);
    EXPECT_EQ(at(70, 20), green);
    EXPECT_EQ(at(55, 20), kWhite);
    EXPECT_EQ(at(10, 70), blue);
    EXPECT_EQ(at(50, 70), kWhite) << "cut to the clip";
    EXPECT_EQ(at(50, 90), blue) << "after the reset nothing is cut";
}

// A page of plots recorded through the surface: 150,000 lines in six bands, one below the other,
// each band's lines cut by a clip of its own or by none, with horizontal and turned text among them.
void recordPlot(PageObject* page) {
    // While this page is current, the surface calls below (RecordClip, DrawString, DrawLine) are
    // recorded into it.
    SetCurrentPageObject(page);
    page->width = page->height = 120; // the device sets them when the page starts
    for (int i = 0; i < 150'000; ++i) {
        // i/25,000 gives bands 0 to 5. Each band's lines lie at y from band*20 to band*20+18, plus
        // a slope of up to 2.
        const int band = i / 25'000;
        if (i % 25'000 == 0) {
            // Even bands get their own clip, 50 wide and shifted 10 per band: band 2 keeps x
            // 30..80. Odd bands record a null clip, which lifts the previous one.
            const RegionPtr clip = band % 2 ? nullptr : CreateRectRgn(10 + 10 * band, 0, 60 + 10 * band, 120);
            RecordClip(clip.get());
        }
        // One text every 9,000 lines, at i = 0, 9,000, ..., 144,000, makes 17 texts. They read
        // "Wa" through "Wq".
        if (i % 9'000 == 0) {
            const std::u16string text = u"W" + std::u16string(1, char16_t(u'a' + i / 9'000));
            DrawString(20, 60, reinterpret_cast<const std::uint16_t*>(text.data()), int(text.size()),
                       "Liberation Sans", 20, 20, 0, 0, RGB(0, 0, 0), RGB(0, 0, 0), 0, i % 2 ? 90 : 0, 0);
        }
        const int y = band * 20 + i % 19;
        // Pen width alternates between 1 and 2, and the colour changes from line to line, so a
        // wrongly ordered or clipped line shows up as a pixel difference.
        DrawLine(0, y, 120, y + i % 3, 1 + i % 2, RGB(i % 251, i * 7 % 253, i * 13 % 255), 0);
    }
    // Clearing the current page keeps later surface calls out of this page.
    SetCurrentPageObject(nullptr);
}

// Gathers the text of each ELEMENT_TEXT element in element order, skipping every other kind.
std::vector<std::u16string> textsOf(const PageObject& page) {
    std::vector<std::u16string> texts;
    for (std::int32_t i = 0; i < page.elementCount; ++i)
        if (const TextRun* run = page.elements[i]->kind == ELEMENT_TEXT ? page.elements[i]->text : nullptr)
            texts.emplace_back(reinterpret_cast<const char16_t*>(run->text), std::size_t(run->length));
    return texts;
}

TEST(PagePicture, PaintedWhileRecordedItIsTheSamePictureAndThePageKeepsItsText) {
    test::IsolatedUser user;
    constexpr ColorRef background = RGB(250, 240, 200);
    const std::unique_ptr<PageObject, decltype(&DestroyPageObject)> whole(NewPageObject(), DestroyPageObject),
        early(NewPageObject(), DestroyPageObject);
    // Recorded with no early painter, so this page keeps every element.
    recordPlot(whole.get());
    PagePicture picture(background);
    // While this picture is set, elements are painted during recording and dropped from the page.
    // Text elements stay in the page.
    SetEarlyPainting(&picture);
    recordPlot(early.get());
    SetEarlyPainting(nullptr);

    ASSERT_TRUE(picture.started());
    // Number of leading elements already painted. It is 0 for a page recorded without an early
    // painter.
    const std::int32_t upTo = PaintedEarlyUpTo(*early);
    EXPECT_EQ(PaintedEarlyUpTo(*whole), 0);
    ASSERT_GT(upTo, 0);
    for (std::int32_t i = 0; i < upTo; ++i)
        ASSERT_EQ(early->elements[i]->kind, ELEMENT_TEXT) << "only text stays of what was painted";
    // Dropping the painted lines must leave fewer than half the elements of the full recording.
    EXPECT_LT(early->elementCount, whole->elementCount / 2);
    EXPECT_EQ(textsOf(*early), textsOf(*whole));
    EXPECT_EQ(textsOf(*whole).size(), 17u);

    // Paints the elements from upTo on, over the picture started during recording. Every pixel
    // must match painting the whole page from element 0.
    picture.paint(*early, upTo);
    const std::unique_ptr<DibBitmap> painted = picture.take();
    PagePicture atOnce(background);
    ASSERT_TRUE(atOnce.paint(*whole, 0));
    const std::unique_ptr<DibBitmap> expected = atOnce.take();
    ASSERT_TRUE(painted && expected);
    int differing = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            differing += painted->GetPixel(x, y) != expected->GetPixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(PageBackgroundTest, OnlyTurnedTextIsDrawn) {
    auto page = test::newPage(100, 100);
    test::addRun(*page,
                 RunSpec{.x = 10, .y = 40, .text = u"WWW", .face = "Liberation Sans", .fontHeight = 30});
    draw(*page);
    // Horizontal text is left out of the background, so not one black pixel appears.
    EXPECT_EQ(countOf(0, 0, 0, 100, 100), 0) << "horizontal text is the page's HTML text";

    // At 90 degrees the text runs upwards from its origin: the ink lies above (50, 90), to its left.
    auto turned = test::newPage(100, 100);
    // An angle of 900 is 90 degrees, in tenths of a degree.
    test::addRun(*turned, RunSpec{.x = 50,
                                  .y = 90,
                                  .text = u"WWW",
                                  .face = "Liberation Sans",
                                  .fontWidth = 30,
                                  .fontHeight = 30,
                                  .angle = 900});
    draw(*turned);
    // More than 50 black pixels lie in x 30..50, y 60..90. None lie below y=93 or right of x=53.
    EXPECT_GT(countOf(0, 30, 60, 50, 90), 50);
    EXPECT_EQ(countOf(0, 0, 93, 100, 100), 0);
    EXPECT_EQ(countOf(0, 53, 0, 100, 100), 0);
}

TEST_F(PageBackgroundTest, HostileImagesAreSkipped) {
    auto page = test::newPage(100, 100);
    // Origin -2,000,000,000 plus size 2,100,000,000 ends at 100,000,000, so the image covers the
    // whole page. Only the part on the page may be drawn, and (50,50) comes out green.
    test::addImage(*page, -2000000000, -2000000000, 2100000000, 2100000000, 2, 2, 1, 0x00FF00);
    test::addImage(*page, 10, 10, 20, 20, 4, 4, 1, 0);
    // This image's bytes no longer cover its 4x4 pixels, so it must be skipped. Drawing it would
    // leave black pixels at 10..30.
    page->elements[1]->image->pixelsSize = 4; // fewer bytes than four rows need
    draw(*page);
    EXPECT_EQ(countOf(0, 0, 0, 100, 100), 0);
    EXPECT_EQ(at(50, 50), 0x00FF00u) << "a huge image costs no more than its part on the page";
}

// The jpeg program beside the library, as an installation has it.
class ConvertPageTest : public ::testing::Test {
  protected:
    // Conversion calls the encoder as <program home>/jpeg, so the built program is copied there
    // for each test.
    void SetUp() override {
        std::filesystem::copy_file(QUILLON_JPEG_PROGRAM, m_user.programHome() + "/jpeg");
    }
    std::string file(const std::string& name) const { return m_dir.file(name); }

    test::IsolatedUser m_user;
    test::TempDir m_dir;
};

TEST_F(ConvertPageTest, WritesPictureAndPageAndRemovesTheBitmap) {
    // 0x00FFFF is red plus green in this byte order. The thresholds below allow for JPEG loss.
    settings::write(settings::BackgroundColor, 0x00FFFF); // yellow
    auto page = test::newPage(120, 80);
    test::addPolygon(*page, {{0, 0}, {60, 0}, {60, 80}, {0, 80}}, 1, 0xFF0000);
    test::addRun(*page, RunSpec{.x = 70, .y = 40, .text = u"A"});
    test::Links links;
    // A go-to link to page 2 must come out as an image-map area that points to pg_0002.htm.
    links.add(1, 2, 3, 4, "actionGoTo:2");
    // A return value of 1 means the page was written.
    ASSERT_EQ(PDF_ConvertToHtmlFile(page.get(), links.list(), file("pg_0001.htm").c_str()), 1);

    // The intermediate bitmap is deleted once the encoder has made the .jpg.
    EXPECT_FALSE(std::filesystem::exists(file("pg_0001.bmp")));
    QImage picture(QString::fromStdString(file("pg_0001.jpg")), "JPEG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(120, 80));
    const QColor left = picture.pixelColor(30, 40), right = picture.pixelColor(100, 40);
    EXPECT_LT(left.red(), 30);
    EXPECT_GT(left.blue(), 220) << "the polygon";
    EXPECT_GT(right.red(), 220);
    EXPECT_GT(right.green(), 220);
    EXPECT_LT(right.blue(), 30) << "the background colour; the text is not in the picture";
    const std::string html = test::readFile(file("pg_0001.htm"));
    EXPECT_NE(html.find("src=\"pg_0001.jpg\" usemap=\"#FPMap0\""), std::string::npos);
    EXPECT_NE(html.find("<area href=\"pg_0002.htm\""), std::string::npos);
    // Of the polygon and the text run, only one element is left in the page after conversion.
    EXPECT_EQ(page->elementCount, 1);
}

TEST_F(ConvertPageTest, GreyPicturesHaveOneChannel) {
    // With Grayscale set, "-grayscale" reaches the encoder, and the JPEG holds a single grey
    // channel.
    settings::write(settings::Grayscale, true);
    settings::write(settings::JpgQuality, 100);
    auto page = test::newPage(16, 16);
    test::addPolygon(*page, {{0, 0}, {16, 0}, {16, 16}, {0, 16}}, 1, 0x0000FF);
    ASSERT_EQ(PDF_ConvertToHtmlFile(page.get(), nullptr, file("pg_0001.htm").c_str()), 1);
    QImage picture(QString::fromStdString(file("pg_0001.jpg")), "JPEG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.isGrayscale());
}

TEST_F(ConvertPageTest, OnePageModeStacksPagesTenPixelsApart) {
    // The same PageWriting is passed to every page, so pageTop carries over from one page to the
    // next.
    PageWriting writing;
    writing.onePage = true;
    const int heights[] = {1100, 900};
    for (int i = 0; i < 2; ++i) {
        auto page = test::newPage(20, heights[i]);
        const std::string name = file("pg_000" + std::to_string(i + 1) + ".htm");
        ASSERT_TRUE(ConvertPageToHtml(*page, nullptr, name, writing));
    }
    // The first page sits at 0. The second sits at 1100+10=1110, and after it the top is
    // 1110+900+10=2020.
    EXPECT_EQ(writing.pageTop, 2020);
    const std::string index = test::readFile(file("index.htm"));
    EXPECT_NE(index.find("<div style=\"position:absolute;top:1110;left:0\"><img width=\"20\" height=\"900\""),
              std::string::npos);
}

TEST_F(ConvertPageTest, MissingArgumentsAndUnwritablePages) {
    auto page = test::newPage(10, 10);
    // A null page or a null path returns -1 and writes nothing. A folder that does not exist
    // returns 0.
    EXPECT_EQ(PDF_ConvertToHtmlFile(nullptr, nullptr, file("a.htm").c_str()), -1);
    EXPECT_EQ(PDF_ConvertToHtmlFile(page.get(), nullptr, nullptr), -1);
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.path()));
    EXPECT_EQ(PDF_ConvertToHtmlFile(page.get(), nullptr, file("no/such/folder/a.htm").c_str()), 0);

    // Without the encoder the page is written all the same.
    std::filesystem::remove(m_user.programHome() + "/jpeg");
    EXPECT_EQ(PDF_ConvertToHtmlFile(page.get(), nullptr, file("b.htm").c_str()), 1);
    EXPECT_TRUE(std::filesystem::exists(file("b.htm")));
    EXPECT_FALSE(std::filesystem::exists(file("b.jpg")));
    EXPECT_FALSE(std::filesystem::exists(file("b.bmp")));
}

// A page of a real document: text, a filled rectangle, a link to page 2 and a URI link.
std::string linkedPdf() {
    test::PdfWriter pdf;
    // Object numbers are reserved first, so references to the catalog, pages tree and page objects
    // can be written before those objects are set.
    const int catalog = pdf.reserve();
    const int pages = pdf.reserve();
    const int font =
        pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    const int first = pdf.reserve();
    const int second = pdf.reserve();
    const int toPage =
        pdf.add("<< /Type /Annot /Subtype /Link /Rect [72 700 144 720] /Border [0 0 0] /Dest [" +
                std::to_string(second) + " 0 R /XYZ 0 792 0] >>");
    const int toUri =
        pdf.add("<< /Type /Annot /Subtype /Link /Rect [72 600 144 620] /Border [0 0 0] /A << /S /URI "
                "/URI (http://example.org/?a=1&b=\"2\") >> >>");
    const std::string resources = " /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >>";
    const int content1 =
        pdf.addStream("0 0 1 rg 300 300 100 100 re f BT /F1 24 Tf 72 500 Td (Hello <&>) Tj ET");
    pdf.set(first, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792]" +
                       resources + " /Contents " + std::to_string(content1) + " 0 R /Annots [" +
                       std::to_string(toPage) + " 0 R " + std::to_string(toUri) + " 0 R] >>");
    const int content2 = pdf.addStream("BT /F1 24 Tf 72 500 Td (Two) Tj ET");
    pdf.set(second, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792]" +
                        resources + " /Contents " + std::to_string(content2) + " 0 R >>");
    pdf.set(pages, "<< /Type /Pages /Kids [" + std::to_string(first) + " 0 R " + std::to_string(second) +
                       " 0 R] /Count 2 >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    return pdf.finish(catalog);
}

TEST_F(ConvertPageTest, PageOfAFixtureDocument) {
    test::writeFile(file("doc.pdf"), linkedPdf());
    // With 72 passed here, the picture comes out one pixel per PDF point: 612 by 792.
    DocumentHandle* document = PDF_Open(file("doc.pdf").c_str(), nullptr, nullptr, 72);
    ASSERT_NE(document, nullptr);
    PageObject* page = PDF_GetPageObject(document, 1);
    ASSERT_NE(page, nullptr);
    PageLinkList* links = PDF_GetPageHtmLink(document, 1);
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(PDF_ConvertToHtmlFile(page, links, file("pg_0001.htm").c_str()), 1);
    // Links, page and document are released only after conversion has used them, in reverse order
    // of acquisition.
    PDF_DestroyHtmLink(links);
    PDF_DestroyPageObject(page);
    PDF_Close(document);

    const std::string html = test::readFile(file("pg_0001.htm"));
    // The text "Hello <&>" must appear in the HTML escaped, not raw.
    EXPECT_NE(html.find(">Hello &lt;&amp;&gt;</span>"), std::string::npos) << html;
    EXPECT_NE(html.find("<area href=\"pg_0002.htm\" shape=\"rect\" coords=\"72,72,144,92\">"),
              std::string::npos);
    EXPECT_NE(html.find("<area href=\"http://example.org/?a=1&amp;b=&quot;2&quot;\" shape=\"rect\" "
                        "coords=\"72,172,144,192\">"),
              std::string::npos);
    QImage picture(QString::fromStdString(file("pg_0001.jpg")), "JPEG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(612, 792));
    // (350,442) lies inside the square's page box of 300..400 by 392..492.
    EXPECT_LT(picture.pixelColor(350, 442).red(), 40) << "the blue square";
    EXPECT_GT(picture.pixelColor(350, 442).blue(), 200);
    int darkest = 255;
    // This box covers the text line, just above the baseline at page y 292, from x 72 onward. Its
    // red channel staying above 200 means no dark glyph was painted into the picture.
    for (int y = 265; y < 296; ++y)
        for (int x = 72; x < 200; ++x)
            darkest = std::min(darkest, picture.pixelColor(x, y).red());
    EXPECT_GT(darkest, 200) << "no text in the picture";
}

} // namespace
} // namespace quillon
