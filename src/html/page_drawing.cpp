// Drawing ahead: each drawing thread takes up the next page not yet taken up, draws it through its
// own document and leaves it in the slot of its page; the converting thread takes the slots in page
// order. A page is taken up only while it lies within one page per thread of the page taken last,
// so the slots never run over and the pages in memory stay as many as the threads, plus the one
// being written; and a page drawn ahead waits while the pages held take more than an allowance
// (pages_in_memory.h). The first drawing thread draws through the caller's document. A further
// thread, with a further opening, joins when the converting thread keeps waiting for the pages.
#include "html/page_drawing.h"

#include "export/drawing_copy.h"
#include "export/page_limit.h"
#include "platform/heap_memory.h"
#include "platform/usable_cores.h"
#include "surface/pages_in_memory.h"

#include <algorithm>
#include <chrono>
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

// While it lives, heavy pages recorded on this thread are painted early onto picture.
class PaintingEarly {
  public:
    explicit PaintingEarly(PagePicture* picture) { SetEarlyPainting(picture); }
    ~PaintingEarly() { SetEarlyPainting(nullptr); }
    PaintingEarly(const PaintingEarly&) = delete;
    PaintingEarly& operator=(const PaintingEarly&) = delete;
};

DrawnPage drawPage(DocumentHandle* handle, DrawnForm form, std::optional<ColorRef> pictureBackground,
                   int page) {
    DrawnPage drawn;
    if (form == DrawnForm::Bitmaps) {
        drawn.bitmap.reset(PDF_GetPageBmp(handle, page));
    } else {
        auto picture = pictureBackground ? std::make_unique<PagePicture>(*pictureBackground) : nullptr;
        {
            const PaintingEarly painting(picture.get());
            drawn.object.reset(PDF_GetPageObject(handle, page));
        }
        if (drawn.object && picture && picture->started())
            drawn.paintedEarly = std::move(picture);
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

using Clock = std::chrono::steady_clock;

// A further drawing thread is worth its opening only beyond this much waiting.
constexpr Clock::duration kWorthAThread = std::chrono::milliseconds(20);

// What the taking thread has waited for the pages since it took the first one. The wait for the
// first page does not count: its drawing loads what the document's pages share, while the
// converting thread writes the site's files.
class WaitForPages {
  public:
    // A page was taken after waiting that long (the pages are taken in order from the first).
    void took(Clock::duration waited) {
        if (m_since == Clock::time_point{}) {
            m_since = Clock::now();
            m_processorTime = ProcessorTimeTaken();
        } else {
            m_waited += waited;
        }
    }
    // With current (a wait under way); nullopt before the first page is taken.
    std::optional<PageWaits> sofar(Clock::duration current, Clock::time_point now) const {
        if (m_since == Clock::time_point{})
            return std::nullopt;
        return PageWaits{m_waited + current, now - m_since, ProcessorTimeTaken() - m_processorTime};
    }

  private:
    Clock::time_point m_since;
    std::chrono::microseconds m_processorTime{};
    Clock::duration m_waited{};
};

// A further drawing thread is added only while at least this many pages are yet to be taken up (one
// for each thread), and while no page has taken more than this many bytes.
constexpr int kPagesForAThread = 2;
constexpr std::uint64_t kLightPageBytes = kPagesAheadBytes / 2;

// How often a wait for a page looks whether the waits ask for another drawing thread yet: a page
// of a scan takes tens of milliseconds.
constexpr Clock::duration kLookAgainAfter = std::chrono::milliseconds(5);

// A page drawn ahead, or what its drawing threw.
struct Slot {
    std::optional<DrawnPage> page;
    std::exception_ptr failure;
    bool filled() const { return page || failure; }
};

} // namespace

struct PageDrawing::Ahead {
    Ahead(DrawnForm form, std::optional<ColorRef> pictureBackground, int first, int last, std::size_t threads,
          std::size_t mostThreads, JoinRule joinWhen)
        : form(form), pictureBackground(pictureBackground), last(last), joinWhen(std::move(joinWhen)),
          nextToDraw(first), nextToTake(first), drawing(threads), mostDrawing(mostThreads),
          slots(mostThreads), held(first, kPagesAheadBytes) {}

    // The loop of one drawing thread. A thread that joined because the converting thread kept
    // waiting leaves again once the pages turn heavy (see mayAddThread).
    void draw(DocumentHandle* handle, bool joined) {
        for (;;) {
            int page;
            {
                std::unique_lock lock(guard);
                // A thread that joined leaves as soon as it hears of a heavy page, not only once it
                // gets a page: the thread it joined may take up every page that is left.
                const auto leaves = [&] { return joined && pagesTurnedHeavy(); };
                changed.wait(
                    lock, [&] { return stopping || nextToDraw > last || mayDraw(nextToDraw) || leaves(); });
                if (stopping || nextToDraw > last)
                    return;
                if (leaves()) {
                    mostDrawing = --drawing;
                    const OwnedHandle closed = withdraw(handle); // closed once the guard is let go
                    lock.unlock();
                    return;
                }
                page = nextToDraw++;
            }
            Slot drawn;
            try {
                const PageHeldIn heldPage(held, page);
                drawn.page = drawPage(handle, form, pictureBackground, page);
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

    bool mayDraw(int page) const { return page < nextToTake + int(drawing); }

    Slot& slotOf(int page) { return slots[std::size_t(page) % slots.size()]; }

    // Under the guard: takes a further opening off the lists, for its thread to close.
    OwnedHandle withdraw(DocumentHandle* document) {
        std::erase(documents, document);
        const auto owned =
            std::find_if(openings.begin(), openings.end(),
                         [document](const OwnedHandle& opening) { return opening.get() == document; });
        OwnedHandle closing = std::move(*owned);
        openings.erase(owned);
        return closing;
    }

    // The slot of page once it is drawn, emptied. While it waits, and when it has it, a drawing
    // thread is added through a further opening of source if the waits ask for one.
    Slot take(int page, const DocumentHandle* source) {
        std::unique_lock lock(guard);
        const Clock::time_point asked = Clock::now();
        const auto drawn = [&] { return slotOf(page).filled(); };
        while (!drawn()) {
            if (!mayAddThread()) {
                changed.wait(lock, drawn);
                break;
            }
            if (changed.wait_for(lock, kLookAgainAfter, drawn))
                break;
            const Clock::time_point now = Clock::now();
            if (asksForAThread(now - asked, now)) {
                lock.unlock();
                addThread(source);
                lock.lock();
            }
        }
        const Clock::time_point got = Clock::now();
        waits.took(got - asked);
        Slot taken = std::move(slotOf(page));
        slotOf(page) = Slot{};
        nextToTake = page + 1;
        const bool another = mayAddThread() && asksForAThread({}, got);
        lock.unlock();
        changed.notify_all();
        if (another)
            addThread(source);
        return taken;
    }

    bool asksForAThread(Clock::duration current, Clock::time_point now) const {
        const std::optional<PageWaits> waited = waits.sofar(current, now);
        return waited && joinWhen && joinWhen(*waited);
    }

    // Under the guard: a further thread may join and would find pages enough to draw to pay for its
    // opening and fonts, and the pages are light. Heavy pages would wait for the allowance all the
    // same, and two of them drawn at once hold twice the memory.
    bool mayAddThread() const {
        return drawing < mostDrawing && last - nextToDraw >= kPagesForAThread - 1 && !pagesTurnedHeavy();
    }

    bool pagesTurnedHeavy() const { return held.heaviest() > kLightPageBytes; }

    // Starts a drawing thread through a further opening of source; when it cannot, no further one
    // is tried.
    void addThread(const DocumentHandle* source) {
        OwnedHandle opening(OpenDrawingCopy(source));
        if (!opening) {
            const std::lock_guard lock(guard);
            mostDrawing = drawing;
            return;
        }
        DocumentHandle* document = opening.get();
        {
            const std::lock_guard lock(guard);
            documents.push_back(document);
            openings.push_back(std::move(opening));
            ++drawing;
        }
        try {
            MoveOffCallersCore(threads.emplace_back(&Ahead::draw, this, document, true));
        } catch (const std::system_error&) {
            const std::lock_guard lock(guard);
            mostDrawing = --drawing;
            return;
        }
        changed.notify_all();
    }

    const DrawnForm form;
    const std::optional<ColorRef> pictureBackground;
    const int last;
    const JoinRule joinWhen;
    std::mutex guard;
    std::condition_variable changed;
    int nextToDraw;
    int nextToTake;
    bool stopping = false;
    std::size_t drawing;     // the drawing threads started
    std::size_t mostDrawing; // those there may be
    std::vector<Slot> slots; // one per drawing thread there may be, by page number
    WaitForPages waits;
    PagesInMemory held;                     // from each page's drawing to the taking of the next
    std::vector<DocumentHandle*> documents; // the caller's handle, then the further openings
    std::vector<OwnedHandle> openings;
    std::vector<std::thread> threads;
};

bool AnotherThreadPays(const PageWaits& waits, int cores) {
    return waits.waited >= kWorthAThread && waits.waited * 3 >= waits.passed &&
           waits.processorTime * 2 <= waits.passed * (2 * cores - 1);
}

PageDrawing::PageDrawing(DocumentHandle* handle, DrawnForm form, int first, int last, int threads,
                         int mostThreads, JoinRule joinWhen, std::optional<ColorRef> pictureBackground)
    : m_handle(handle), m_form(form), m_pictureBackground(pictureBackground) {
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
    const std::size_t started = openings.size() + 1;
    auto ahead = std::make_unique<Ahead>(form, pictureBackground, first, last, started,
                                         std::max(started, std::size_t(mostThreads)), std::move(joinWhen));
    ahead->documents.push_back(handle);
    for (const OwnedHandle& opening : openings)
        ahead->documents.push_back(opening.get());
    ahead->openings = std::move(openings);
    try {
        for (DocumentHandle* document : ahead->documents)
            MoveOffCallersCore(ahead->threads.emplace_back(&Ahead::draw, ahead.get(), document, false));
    } catch (const std::system_error&) {
        // The threads that did start draw every page between them.
        const std::lock_guard lock(ahead->guard);
        ahead->drawing = ahead->mostDrawing = ahead->threads.size();
    }
    if (!ahead->threads.empty())
        m_ahead = std::move(ahead);
}

PageDrawing::~PageDrawing() {
    if (!m_ahead)
        return;
    std::vector<DocumentHandle*> documents; // a thread that left has closed its own
    {
        const std::lock_guard lock(m_ahead->guard);
        m_ahead->stopping = true;
        documents = m_ahead->documents;
    }
    m_ahead->held.stop();
    for (DocumentHandle* document : documents)
        AbandonPages(document, true);
    m_ahead->changed.notify_all();
    for (std::thread& thread : m_ahead->threads)
        thread.join();
    AbandonPages(m_handle, false); // the caller's handle draws whole pages again
}

int PageDrawing::DrawingThreads() const {
    if (!m_ahead)
        return 0;
    const std::lock_guard lock(m_ahead->guard);
    return int(m_ahead->drawing);
}

DrawnPage PageDrawing::Take(int page) {
    if (!m_ahead)
        return drawPage(m_handle, m_form, m_pictureBackground, page);
    m_ahead->held.letGoBefore(page); // the caller is done with the page before
    Slot taken = m_ahead->take(page, m_handle);
    if (taken.failure)
        std::rethrow_exception(taken.failure);
    return std::move(*taken.page);
}

} // namespace quillon
