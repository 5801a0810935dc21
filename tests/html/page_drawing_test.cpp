#include "html/page_drawing.h"

#include "support/pdf_pages.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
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

} // namespace
} // namespace quillon
