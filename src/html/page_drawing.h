// The pages of one file as the engine draws them, handed out in page order for writing: drawn one
// at a time on the converting thread, or ahead of their writing on drawing threads of their own,
// each reading the file through an opening of the document of its own.
#pragma once

#include "html/page_background.h"
#include "quillon/quillon.h"
#include "surface/page_budget.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillon {

struct PageObjectRelease {
    void operator()(PageObject* page) const { PDF_DestroyPageObject(page); }
};
struct LinkListRelease {
    void operator()(PageLinkList* links) const { PDF_DestroyHtmLink(links); }
};
struct PageBitmapRelease {
    void operator()(GlobalMemory* bitmap) const { PDF_DestroyPageBmp(bitmap); }
};

// What each page becomes.
enum class DrawnForm {
    PageObjects,          // its page object
    PageObjectsWithLinks, // its page object and its link list
    Bitmaps,              // its packed bitmap
};

// One drawn page and what its drawing met.
struct DrawnPage {
    std::unique_ptr<PageObject, PageObjectRelease> object; // null when it was not made
    std::unique_ptr<PageLinkList, LinkListRelease> links;  // with the object, when asked for
    std::unique_ptr<GlobalMemory, PageBitmapRelease> bitmap;
    // The page's picture as far as it was painted while the object was recorded; null when none was.
    std::unique_ptr<PagePicture> paintedEarly;
    PageLimit limitPassed = PageLimit::None;
    // The document's mask files had reached their bound when the page was drawn.
    bool maskFilesFull = false;
};

// What the taking thread has met since it took the first page.
struct PageWaits {
    std::chrono::steady_clock::duration waited; // waiting for pages, in all
    std::chrono::steady_clock::duration passed;
    std::chrono::microseconds processorTime; // taken by the process and its ended children
};
// Whether a further drawing thread joins, given the waits so far.
using JoinRule = std::function<bool(const PageWaits&)>;

// The rule of a conversion on cores usable cores: one more drawing thread pays for its document and
// fonts when the taking thread has waited for the pages a third of its time, long beside what a
// further opening costs, and the process (with its encoders) has left half a core idle meanwhile.
// Books of text, drawn faster than they are written, never get there; nor do pages whose encoding
// takes the cores the writer leaves. Scans and heavy drawings, whose writer idles, soon do.
bool AnotherThreadPays(const PageWaits& waits, int cores);

class PageDrawing {
  public:
    // Draws pages first..last of handle's document, which must stay open until this is gone. With
    // threads 0 every page is drawn when it is taken, on the taking thread through handle. With
    // more, that many drawing threads (fewer when further openings of the document fail) draw the
    // pages ahead while the taking thread writes them, at most one page each beyond the one taken
    // last, so that memory holds a page per thread; and a page drawn ahead waits while the pages
    // held take more than an allowance, so that heavy pages are not held at once. Further drawing
    // threads join, up to mostThreads, when joinWhen says so and pages enough are left, while the
    // pages are light; one that joined leaves again once a page turns out heavy. With a picture
    // background, page objects of many elements are painted early onto pictures of that
    // background (DrawnPage::paintedEarly).
    PageDrawing(DocumentHandle* handle, DrawnForm form, int first, int last, int threads, int mostThreads,
                JoinRule joinWhen, std::optional<ColorRef> pictureBackground = std::nullopt);
    // Pages drawn ahead and not taken are dropped; their drawing is cut short.
    ~PageDrawing();
    PageDrawing(const PageDrawing&) = delete;
    PageDrawing& operator=(const PageDrawing&) = delete;

    // The drawn page: pages are taken in order, each once, from the first. What its drawing threw
    // is thrown here.
    DrawnPage Take(int page);

    // True when drawing threads draw the pages; the taking thread then waits for the first one.
    bool DrawsAhead() const { return m_ahead != nullptr; }
    // The threads drawing now.
    int DrawingThreads() const;

  private:
    struct Ahead;
    DocumentHandle* m_handle;
    DrawnForm m_form;
    std::optional<ColorRef> m_pictureBackground;
    std::unique_ptr<Ahead> m_ahead; // null when the pages are drawn on the taking thread
};

} // namespace quillon
