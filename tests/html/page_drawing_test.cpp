#include "html/page_drawing.h"

#include "support/pdf_pages.h"
#include "support/test_env.h"
#include "surface/dib_bitmap.h"
#include "surface/page_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quillon {
namespace {

using std::chrono::milliseconds;

TEST(AnotherThreadPays, OnlyWhenTheWaitIsLongAndAThirdOfTheTimeWithHalfACoreIdle) {
    struct Case {
        const char* what;
        int waitedMs;
        int passedMs;
        int processorMs;
        int cores;
        bool pays;
    };
    const Case cases[] = {
        {"a third of the time, a core idle", 40, 120, 120, 2, true},
        {"waited long, but not a third of the time", 40, 121, 120, 2, false},
        {"a third of the time, but too short to pay for an opening", 19, 57, 57, 2, false},
        {"just half a core idle", 40, 120, 180, 2, true},
        {"less than half a core idle: the encoders take it", 40, 120, 181, 2, false},
        {"one core, half of it idle", 100, 120, 60, 1, true},
        {"one core, busier", 100, 120, 61, 1, false},
        {"four cores, two idle", 100, 200, 400, 4, true},
    };
    for (const Case& c : cases) {
        const PageWaits waits{milliseconds(c.waitedMs), milliseconds(c.passedMs),
                              milliseconds(c.processorMs)};
        EXPECT_EQ(AnotherThreadPays(waits, c.cores), c.pays) << c.what;
    }
}

// A page that records more than the allowance for light pages: a stroke of 110,000 segments.
std::string heavyPage() {
    std::string content = "0.1 w 10 10 m";
    for (int i = 0; i < 110000; ++i)
        content += (i % 2 ? " 10 10 l" : " 20 20 l");
    return content + " S";
}

class PageDrawingJoins : public ::testing::Test {
  protected:
    test::TempDir work;

    // The pages of the file made of contents as the drawing gives them (element counts), taking
    // them one by one; threads says how many drew each page as it was taken.
    std::vector<int> drawnPages(const std::vector<std::string>& contents, int threads, int mostThreads,
                                std::vector<int>* drawing = nullptr) {
        std::vector<test::PageSpec> pages(contents.begin(), contents.end());
        const std::string path = work.file("doc-" + std::to_string(++m_files) + ".pdf");
        test::writeFile(path, test::makePdf(pages));
        DocumentHandle* handle = PDF_Open(path.c_str(), nullptr, nullptr, 72);
        EXPECT_NE(handle, nullptr);
        std::vector<int> elements;
        {
            PageDrawing pageDrawing(handle, DrawnForm::PageObjects, 1, int(contents.size()), threads,
                                    mostThreads, [](const PageWaits&) { return true; });
            for (int page = 1; page <= int(contents.size()); ++page) {
                const DrawnPage drawn = pageDrawing.Take(page);
                EXPECT_EQ(drawn.object ? drawn.object->pageNumber : 0, page);
                elements.push_back(drawn.object ? drawn.object->elementCount : -1);
                if (drawing)
                    drawing->push_back(pageDrawing.DrawingThreads());
            }
        }
        PDF_Close(handle);
        return elements;
    }

  private:
    int m_files = 0;
};

std::vector<std::string> numberedRules(int count) {
    std::vector<std::string> contents;
    for (int n = 1; n <= count; ++n)
        contents.push_back(std::to_string(10 * n) + " 100 m 300 100 l S");
    return contents;
}

// A thread that joins draws through an opening of its own: every page comes whole and in order, as
// when the taking thread draws them.
TEST_F(PageDrawingJoins, AJoiningThreadDrawsThePagesAsOneThreadDoes) {
    const std::vector<std::string> contents = numberedRules(12);
    std::vector<int> drawing;
    EXPECT_EQ(drawnPages(contents, 1, 2, &drawing), drawnPages(contents, 0, 0));
    EXPECT_EQ(drawing.front(), 2) << "joins once the first page is taken";
}

// A drawing stopped after a few pages (a cancel) ends its joined thread too, and closes its opening.
TEST_F(PageDrawingJoins, StoppingEndsTheThreadThatJoined) {
    const std::vector<std::string> contents = numberedRules(30);
    const std::vector<test::PageSpec> pages(contents.begin(), contents.end());
    test::writeFile(work.file("stopped.pdf"), test::makePdf(pages));
    DocumentHandle* handle = PDF_Open(work.file("stopped.pdf").c_str(), nullptr, nullptr, 72);
    ASSERT_NE(handle, nullptr);
    {
        PageDrawing pageDrawing(handle, DrawnForm::PageObjects, 1, 30, 1, 2,
                                [](const PageWaits&) { return true; });
        for (int page = 1; page <= 3; ++page)
            EXPECT_EQ(pageDrawing.Take(page).object->pageNumber, page);
        EXPECT_EQ(pageDrawing.DrawingThreads(), 2);
    }
    // The caller's handle draws whole pages again.
    PageObject* again = PDF_GetPageObject(handle, 30);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->elementCount, 2);
    PDF_DestroyPageObject(again);
    PDF_Close(handle);
}

// With no page left for a further thread beside the one being drawn, none joins.
TEST_F(PageDrawingJoins, NoThreadJoinsForTheLastPage) {
    std::vector<int> drawing;
    drawnPages(numberedRules(2), 1, 2, &drawing);
    EXPECT_EQ(drawing, std::vector<int>(2, 1));
}

// Once a page turns out heavy, a thread that joined leaves (two heavy pages drawn at once would hold
// twice the memory), even while the thread it joined has the pages, and none joins again; the pages
// still all come whole.
TEST_F(PageDrawingJoins, AThreadThatJoinedLeavesOnceAPageIsHeavy) {
    std::vector<std::string> contents = numberedRules(16);
    contents[4] = heavyPage();
    const std::vector<test::PageSpec> pages(contents.begin(), contents.end());
    test::writeFile(work.file("heavy.pdf"), test::makePdf(pages));
    DocumentHandle* handle = PDF_Open(work.file("heavy.pdf").c_str(), nullptr, nullptr, 72);
    ASSERT_NE(handle, nullptr);
    std::vector<int> elements;
    {
        PageDrawing pageDrawing(handle, DrawnForm::PageObjects, 1, 16, 1, 2,
                                [](const PageWaits&) { return true; });
        for (int page = 1; page <= 16; ++page) {
            elements.push_back(pageDrawing.Take(page).object->elementCount);
            if (page == 1) {
                EXPECT_EQ(pageDrawing.DrawingThreads(), 2);
            }
            if (page == 5) {
                // The thread leaves on its own time; it is not waited for otherwise.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (pageDrawing.DrawingThreads() > 1 && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (page >= 5) {
                EXPECT_EQ(pageDrawing.DrawingThreads(), 1) << page;
            }
        }
    }
    PDF_Close(handle);
    EXPECT_EQ(elements, drawnPages(contents, 0, 0));
    EXPECT_GT(elements[4], 100000);
}

// Drawn for their pictures, heavy pages come painted as far as they were recorded, light ones not;
// the picture finished from the page is the picture painted from its whole drawing.
TEST_F(PageDrawingJoins, HeavyPagesDrawnForTheirPicturesComePaintedEarly) {
    const std::string font = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    const std::vector<test::PageSpec> pages{{"BT /F1 12 Tf 50 700 Td (light) Tj ET", font},
                                            {"BT /F1 12 Tf 50 700 Td (heavy) Tj ET " + heavyPage(), font}};
    test::writeFile(work.file("pictures.pdf"), test::makePdf(pages));
    DocumentHandle* handle = PDF_Open(work.file("pictures.pdf").c_str(), nullptr, nullptr, 72);
    ASSERT_NE(handle, nullptr);
    constexpr ColorRef background = RGB(200, 220, 240);
    for (const int threads : {0, 1}) {
        std::vector<DrawnPage> early, whole;
        {
            PageDrawing painting(handle, DrawnForm::PageObjects, 1, 2, threads, threads, nullptr, background);
            PageDrawing recording(handle, DrawnForm::PageObjects, 1, 2, 0, 0, nullptr);
            for (int page = 1; page <= 2; ++page) {
                early.push_back(painting.Take(page));
                whole.push_back(recording.Take(page));
            }
        }
        EXPECT_FALSE(early[0].paintedEarly) << threads;
        ASSERT_TRUE(early[1].paintedEarly) << threads;
        EXPECT_FALSE(whole[1].paintedEarly);
        const PageObject& heavy = *early[1].object;
        EXPECT_LT(heavy.elementCount, whole[1].object->elementCount / 2) << threads;
        // Its text stays, all of it before what was still to be painted.
        const auto textRuns = [](const PageObject& page, std::int32_t upTo) {
            return std::count_if(page.elements, page.elements + upTo,
                                 [](const PageElement* element) { return element->kind == ELEMENT_TEXT; });
        };
        ASSERT_GT(PaintedEarlyUpTo(heavy), 0);
        EXPECT_EQ(textRuns(heavy, PaintedEarlyUpTo(heavy)), PaintedEarlyUpTo(heavy));
        EXPECT_EQ(textRuns(heavy, heavy.elementCount),
                  textRuns(*whole[1].object, whole[1].object->elementCount));

        early[1].paintedEarly->paint(heavy, PaintedEarlyUpTo(heavy));
        const std::unique_ptr<DibBitmap> painted = early[1].paintedEarly->take();
        PagePicture atOnce(background);
        ASSERT_TRUE(atOnce.paint(*whole[1].object, 0));
        const std::unique_ptr<DibBitmap> expected = atOnce.take();
        ASSERT_TRUE(painted && expected);
        ASSERT_EQ(painted->GetWidth(), expected->GetWidth());
        int differing = 0;
        for (int y = 0; y < heavy.height; ++y)
            for (int x = 0; x < heavy.width; ++x)
                differing += painted->GetPixel(x, y) != expected->GetPixel(x, y);
        EXPECT_EQ(differing, 0) << threads;
        EXPECT_NE(expected->GetPixel(15, heavy.height - 15), background) << "the stroke is in the picture";
    }
    PDF_Close(handle);
}

} // namespace
} // namespace quillon
