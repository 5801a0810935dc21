// Drawing ahead: each drawing thread takes up the next page not yet taken up, draws it through its
// own document and leaves it in the slot of its page; the converting thread takes the slots in page
// order. A page is taken up only while it lies within one page per thread of the page taken last,
// so the slots never run over and the pages in memory stay as many as the threads, plus the one
// being written; and a page drawn ahead waits while the pages held take more than an allowance
// (pages_in_memory.h). The first drawing thread draws through the caller's document.
#include "html/page_drawing.h"

#include "export/drawing_copy.h"
#include "export/page_limit.h"
#include "platform/heap_memory.h"
#include "platform/usable_cores.h"
#include "surface/pages_in_memory.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace quillon {

namespace {

// What the pages drawn ahead may hold beside the first page held: a page of text records well under
// a megabyte, a plot of tens of thousands of elements tens of megabytes.
constexpr std::uint64_t kPagesAheadBytes = std::uint64_t(16) << 20;

DrawnPage drawPage(DocumentHandle* handle, DrawnForm form, int page) {
    DrawnPage drawn;
    if (form == DrawnForm::Bitmaps) {
        drawn.bitmap.reset(PDF_GetPageBmp(handle, page));
    } else {
        drawn.object.reset(PDF_GetPageObject(handle, page));
        if (drawn.object && form == DrawnForm::PageObjectsWithLinks)
            drawn.links.reset(PDF_GetPageHtmLink(handle, page));
    }
    drawn.limitPassed = LastPageLimit(handle);
    drawn.maskFilesFull = MaskFilesFull(handle);
    return drawn;
}

struct HandleClose {
    void operator()(DocumentHandle* handle) const { PDF_Close(handle); }
};
using OwnedHandle = std::unique_ptr<DocumentHandle, HandleClose>;

// A page drawn ahead, or what its drawing threw.
struct Slot {
    std::optional<DrawnPage> page;
    std::exception_ptr failure;
    bool filled() const { return page || failure; }
};

} // namespace

struct PageDrawing::Ahead {
    Ahead(DrawnForm form, int first, int last, std::size_t threads)
        : form(form), last(last), nextToDraw(first), nextToTake(first), slots(threads),
          held(first, kPagesAheadBytes) {}

    // The loop of one drawing thread.
    void draw(DocumentHandle* handle) {
        for (;;) {
            int page;
            {
                std::unique_lock lock(guard);
                changed.wait(lock, [this] { return stopping || nextToDraw > last || mayDraw(nextToDraw); });
                if (stopping || nextToDraw > last)
                    return;
                page = nextToDraw++;
            }
            Slot drawn;
            try {
                const PageHeldIn heldPage(held, page);
                drawn.page = drawPage(handle, form, page);
            } catch (...) {
                drawn.failure = std::current_exception();
            }
            {
                const std::lock_guard lock(guard);
                slotOf(page) = std::move(drawn);
            }
            changed.notify_all();
        }
    }

    bool mayDraw(int page) const { return page < nextToTake + int(slots.size()); }
    Slot& slotOf(int page) { return slots[std::size_t(page) % slots.size()]; }

    const DrawnForm form;
    const int last;
    std::mutex guard;
    std::condition_variable changed;
    int nextToDraw;
    int nextToTake;
    bool stopping = false;
    std::vector<Slot> slots;                // one per drawing thread, by page number
    PagesInMemory held;                     // from each page's drawing to the taking of the next
    std::vector<DocumentHandle*> documents; // the caller's handle, then the further openings
    std::vector<OwnedHandle> openings;
    std::vector<std::thread> threads;
};

PageDrawing::PageDrawing(DocumentHandle* handle, DrawnForm form, int first, int last, int threads)
    : m_handle(handle), m_form(form) {
    if (threads < 1 || last <= first)
        return;
    std::vector<OwnedHandle> openings;
    for (int n = 1; n < threads; ++n) {
        OwnedHandle opening(OpenDrawingCopy(handle));
        if (!opening)
            break;
        openings.push_back(std::move(opening));
    }
    KeepFreedMemoryInHeap(); // image blocks made here are freed on the converting thread
    auto ahead = std::make_unique<Ahead>(form, first, last, openings.size() + 1);
    ahead->documents.push_back(handle);
    for (const OwnedHandle& opening : openings)
        ahead->documents.push_back(opening.get());
    ahead->openings = std::move(openings);
    try {
        for (DocumentHandle* document : ahead->documents)
            MoveOffCallersCore(ahead->threads.emplace_back(&Ahead::draw, ahead.get(), document));
    } catch (const std::system_error&) {
        // The threads that did start draw every page between them.
    }
    if (!ahead->threads.empty())
        m_ahead = std::move(ahead);
}

PageDrawing::~PageDrawing() {
    if (!m_ahead)
        return;
    {
        const std::lock_guard lock(m_ahead->guard);
        m_ahead->stopping = true;
    }
    m_ahead->held.stop();
    for (DocumentHandle* document : m_ahead->documents)
        AbandonPages(document, true);
    m_ahead->changed.notify_all();
    for (std::thread& thread : m_ahead->threads)
        thread.join();
    AbandonPages(m_handle, false); // the caller's handle draws whole pages again
}

DrawnPage PageDrawing::Take(int page) {
    if (!m_ahead)
        return drawPage(m_handle, m_form, page);
    Ahead& ahead = *m_ahead;
    ahead.held.letGoBefore(page); // the caller is done with the page before
    Slot taken;
    {
        std::unique_lock lock(ahead.guard);
        ahead.changed.wait(lock, [&] { return ahead.slotOf(page).filled(); });
        taken = std::move(ahead.slotOf(page));
        ahead.slotOf(page) = Slot{};
        ahead.nextToTake = page + 1;
    }
    ahead.changed.notify_all();
    if (taken.failure)
        std::rethrow_exception(taken.failure);
    return std::move(*taken.page);
}

} // namespace quillon
