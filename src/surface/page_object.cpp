// Page objects live in malloc'd memory so that the records can cross the C interface and be freed
// by any caller of the destroy function without knowing our allocator.
#include "surface/page_object.h"

#include "platform/huge_pages.h"
#include "surface/page_budget.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace quillon {

namespace {

// Where a packed element's record and arrays start: each at the alignment of anything malloc gives.
constexpr std::size_t packedOffset(std::size_t size) {
    return (size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}

// Zeroed memory for a page's packed elements, cut in order from blocks that are freed together with
// the page: a page of plots records hundreds of thousands of elements, and an allocation and a free
// of each took as long as recording them. An element of more than a quarter block gets a block of
// its own. All zero is empty, as calloc makes it.
//
// The first blocks of a page come from the heap, where a page of text finds the memory of the pages
// before it. A page that records more (plots, tens of megabytes) gets huge pages of its own, which
// go back to the system with the page: in the heap they stayed with the heap of the thread that drew
// the page, as much again beside the next heavy page drawn on another thread.
struct ElementBlocks {
    struct Block {
        Block* previous;
        std::size_t mappedBytes; // 0 for a block from the heap
    };
    static constexpr std::size_t kBlockBytes = std::size_t(64) << 10;
    static constexpr std::size_t kHeapBytes = std::size_t(1) << 20; // a page's blocks from the heap
    static constexpr std::size_t kHeader = packedOffset(sizeof(Block));

    Block* last;        // the most recent block, and through it every other
    std::uint8_t* free; // the uncut rest of the block being cut
    std::size_t freeBytes;
    std::size_t heapBytes;  // taken from the heap so far
    std::size_t takenBytes; // in the blocks held now

    // bytes (a multiple of the alignment) of zeroed memory; null when memory runs out.
    void* take(std::size_t bytes) {
        if (bytes > kBlockBytes / 4) {
            auto* own = static_cast<Block*>(std::calloc(1, kHeader + bytes));
            if (!own)
                return nullptr;
            own->previous = last;
            last = own; // the block being cut stays the one it was
            takenBytes += kHeader + bytes;
            return reinterpret_cast<std::uint8_t*>(own) + kHeader;
        }
        if (bytes > freeBytes && !addBlock())
            return nullptr;
        std::uint8_t* cut = free;
        std::memset(cut, 0, bytes);
        free += bytes;
        freeBytes -= bytes;
        return cut;
    }

    bool addBlock() {
        Block* block;
        std::size_t size;
        if (heapBytes < kHeapBytes) {
            size = kBlockBytes;
            block = static_cast<Block*>(std::malloc(size));
            if (!block)
                return false;
            block->mappedBytes = 0;
            heapBytes += size;
        } else {
            size = kHugePageSize;
            block = static_cast<Block*>(MapHugePages(size));
            if (!block)
                return false;
            block->mappedBytes = size;
        }
        block->previous = last;
        last = block;
        free = reinterpret_cast<std::uint8_t*>(block) + kHeader;
        freeBytes = size - kHeader;
        takenBytes += size;
        return true;
    }

    // Frees every block; the blocks cut afterwards come from the heap only while the page's share
    // of it lasts.
    void release() {
        while (last) {
            Block* previous = last->previous;
            if (last->mappedBytes)
                ::munmap(last, last->mappedBytes);
            else
                std::free(last);
            last = previous;
        }
        free = nullptr;
        freeBytes = 0;
        takenBytes = 0;
    }
};

// A page object and the blocks of its packed elements. The page object handed out is the first
// member, so that the blocks are found from it. Text has blocks of its own: the page's HTML needs
// it to the end, while what paints into the picture may be painted early and go (EarlyPainting).
struct RecordedPage {
    PageObject object;
    ElementBlocks textBlocks;
    ElementBlocks paintBlocks;
    // The elements before this one that paint were painted early and are gone.
    std::int32_t paintedUpTo;
};
static_assert(std::is_standard_layout_v<RecordedPage> && std::is_trivial_v<RecordedPage>);

RecordedPage& recordedPage(PageObject* page) {
    return *reinterpret_cast<RecordedPage*>(page);
}

ElementBlocks& blocksOf(PageObject* page, int kind) {
    return kind == ELEMENT_TEXT ? recordedPage(page).textBlocks : recordedPage(page).paintBlocks;
}

// Each drawing thread records its own page. The clip in force is the last clip element recorded
// into the current page object, by its index; -1 while none is.
struct Recording {
    PageObject* page = nullptr;
    std::int32_t clipInForce = -1;
};
thread_local Recording t_recording;
thread_local EarlyPainting* t_earlyPainting = nullptr;

// The list grows by doubling; its capacity is the next power of two at or above the count.
bool isPowerOfTwo(std::int32_t n) {
    return n > 0 && (n & (n - 1)) == 0;
}

void* recordOf(const PageElement& element) {
    switch (element.kind) {
    case ELEMENT_TEXT:
        return element.text;
    case ELEMENT_IMAGE:
        return element.image;
    case ELEMENT_LINE:
        return element.line;
    case ELEMENT_POLYGON:
        return element.polygon;
    case ELEMENT_CLIP:
        return element.clip;
    default:
        return nullptr;
    }
}

void setRecord(PageElement& element, int kind, void* record) {
    element.kind = kind;
    switch (kind) {
    case ELEMENT_TEXT:
        element.text = static_cast<TextRun*>(record);
        break;
    case ELEMENT_IMAGE:
        element.image = static_cast<ImageElement*>(record);
        break;
    case ELEMENT_LINE:
        element.line = static_cast<LineElement*>(record);
        break;
    case ELEMENT_POLYGON:
        element.polygon = static_cast<PolygonElement*>(record);
        break;
    case ELEMENT_CLIP:
        element.clip = static_cast<ClipElement*>(record);
        break;
    default:
        break;
    }
}

std::uint8_t* packedRecord(PageElement* element) {
    return reinterpret_cast<std::uint8_t*>(element) + packedOffset(sizeof(PageElement));
}

bool isPacked(PageElement* element) {
    return recordOf(*element) == packedRecord(element);
}

// Lets the elements painted early go, all but the text, with the blocks that held them. The
// picture keeps the clip in force for the elements after them.
void dropPainted(PageObject* page) {
    RecordedPage& recorded = recordedPage(page);
    std::int32_t kept = recorded.paintedUpTo;
    for (std::int32_t i = recorded.paintedUpTo; i < page->elementCount; ++i) {
        PageElement* element = page->elements[i];
        if (element->kind == ELEMENT_TEXT)
            page->elements[kept++] = element;
        else
            FreeElement(element);
    }
    page->elementCount = kept;
    recorded.paintedUpTo = kept;
    t_recording.clipInForce = -1; // the next clip is recorded even when it is the same
    recorded.paintBlocks.release();
}

// Adds element to the page's list, growing it; false when memory runs out or the list is full.
bool appendToList(PageObject* page, PageElement* element) {
    if (!page || page->elementCount == INT32_MAX)
        return false;
    if (page->elementCount == 0 || isPowerOfTwo(page->elementCount)) {
        const std::size_t capacity = page->elementCount == 0 ? 1 : std::size_t(page->elementCount) * 2;
        auto* grown =
            static_cast<PageElement**>(std::realloc(page->elements, capacity * sizeof(PageElement*)));
        if (!grown)
            return false;
        page->elements = grown;
    }
    if (element->kind == ELEMENT_CLIP && page == t_recording.page)
        t_recording.clipInForce = page->elementCount;
    page->elements[page->elementCount++] = element;
    return true;
}

void freeRecord(int kind, void* record) {
    switch (kind) {
    case ELEMENT_TEXT:
        FreeTextRun(static_cast<TextRun*>(record));
        break;
    case ELEMENT_IMAGE:
        FreeImageElement(static_cast<ImageElement*>(record));
        break;
    case ELEMENT_LINE:
        std::free(record);
        break;
    case ELEMENT_POLYGON:
        FreePolygonElement(static_cast<PolygonElement*>(record));
        break;
    case ELEMENT_CLIP:
        FreeClipElement(static_cast<ClipElement*>(record));
        break;
    default:
        break;
    }
}

} // namespace

PageObject* GetCurrentPageObject() {
    return t_recording.page;
}
void SetCurrentPageObject(PageObject* page) {
    t_recording = Recording{page, -1};
}

const PageElement* ClipInForce(const PageObject* page) {
    const std::int32_t index = t_recording.clipInForce;
    if (!page || page != t_recording.page || index < 0 || index >= page->elementCount ||
        page->elements[index]->kind != ELEMENT_CLIP)
        return nullptr;
    return page->elements[index];
}

// Painted early once the elements that paint take this much: a few times a page of a million lines,
// never a page of text or a page of a few plots. Above one block, so that the blocks of a page
// painted early reach it again only after tens of thousands of elements: with 2 MB, the first block
// after painting reached it at once, and every element was painted early on its own.
constexpr std::size_t kEarlyPaintingBytes = std::size_t(4) << 20;
static_assert(kEarlyPaintingBytes >= 2 * kHugePageSize);

void SetEarlyPainting(EarlyPainting* painting) {
    t_earlyPainting = painting;
}

void PaintEarlyWhenDue(PageObject* page) {
    EarlyPainting* painting = t_earlyPainting;
    if (!painting || !page || page != t_recording.page ||
        recordedPage(page).paintBlocks.takenBytes < kEarlyPaintingBytes)
        return;
    // The page's time limit is for drawing it: the clock stands while it is painted.
    const auto start = std::chrono::steady_clock::now();
    const bool painted = painting->paint(*page, recordedPage(page).paintedUpTo);
    if (PageBudget* budget = CurrentPageBudget())
        budget->pause(std::chrono::steady_clock::now() - start);
    if (painted)
        dropPainted(page);
    else
        t_earlyPainting = nullptr; // no picture: the page is painted when it is written
}

std::int32_t PaintedEarlyUpTo(const PageObject& page) {
    return reinterpret_cast<const RecordedPage&>(page).paintedUpTo;
}

PageObject* NewPageObject() {
    auto* page = static_cast<RecordedPage*>(std::calloc(1, sizeof(RecordedPage)));
    return page ? &page->object : nullptr;
}

void DestroyPageObject(PageObject* page) {
    if (!page)
        return;
    for (std::int32_t i = 0; i < page->elementCount; ++i)
        FreeElement(page->elements[i]);
    std::free(page->elements);
    recordedPage(page).textBlocks.release();
    recordedPage(page).paintBlocks.release();
    std::free(reinterpret_cast<RecordedPage*>(page));
}

bool AppendElement(PageObject* page, int kind, void* record) {
    auto* element = static_cast<PageElement*>(std::calloc(1, sizeof(PageElement)));
    if (!element) {
        freeRecord(kind, record);
        return false;
    }
    setRecord(*element, kind, record);
    if (!appendToList(page, element)) {
        FreeElement(element);
        return false;
    }
    return true;
}

PackedElement NewPackedElement(PageObject* page, int kind, std::size_t recordSize, std::size_t extraBytes) {
    const std::size_t recordAt = packedOffset(sizeof(PageElement)),
                      extraAt = recordAt + packedOffset(recordSize);
    if (!page || extraBytes > SIZE_MAX / 2)
        return {};
    auto* block = static_cast<std::uint8_t*>(blocksOf(page, kind).take(packedOffset(extraAt + extraBytes)));
    if (!block)
        return {};
    auto* element = reinterpret_cast<PageElement*>(block);
    setRecord(*element, kind, block + recordAt);
    return PackedElement{element, block + recordAt, block + extraAt};
}

bool AppendPackedElement(PageObject* page, PageElement* element) {
    return appendToList(page, element); // left out, it goes with the page's blocks all the same
}

void FreeElement(PageElement* element) {
    if (!element || isPacked(element))
        return; // a packed element goes with its page's blocks
    freeRecord(element->kind, recordOf(*element));
    std::free(element);
}

void FreeTextRun(TextRun* run) {
    if (!run)
        return;
    std::free(run->text);
    std::free(run->faceName);
    std::free(run);
}

void FreeImageElement(ImageElement* image) {
    if (!image)
        return;
    std::free(image->pixels);
    std::free(image->run.text);
    std::free(image->run.faceName);
    std::free(image);
}

void FreePolygonElement(PolygonElement* polygon) {
    if (!polygon)
        return;
    std::free(polygon->points);
    std::free(polygon);
}

void FreeClipElement(ClipElement* clip) {
    if (!clip)
        return;
    std::free(clip->data);
    std::free(clip);
}

} // namespace quillon
