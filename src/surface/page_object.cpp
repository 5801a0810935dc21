// Page objects live in malloc'd memory so that the records can cross the C interface and be freed
// by any caller of the destroy function without knowing our allocator.
#include "surface/page_object.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace quillon {

namespace {

// Each drawing thread records its own page. The clip in force is the last clip element recorded
// into the current page object, by its index; -1 while none is.
struct Recording {
    PageObject* page = nullptr;
    std::int32_t clipInForce = -1;
};
thread_local Recording t_recording;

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

// Where a packed element's record and arrays start: each at the alignment of anything malloc gives.
constexpr std::size_t packedOffset(std::size_t size) {
    return (size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}

std::uint8_t* packedRecord(PageElement* element) {
    return reinterpret_cast<std::uint8_t*>(element) + packedOffset(sizeof(PageElement));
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

PageObject* NewPageObject() {
    return static_cast<PageObject*>(std::calloc(1, sizeof(PageObject)));
}

void DestroyPageObject(PageObject* page) {
    if (!page)
        return;
    for (std::int32_t i = 0; i < page->elementCount; ++i)
        FreeElement(page->elements[i]);
    std::free(page->elements);
    std::free(page);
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

PackedElement NewPackedElement(int kind, std::size_t recordSize, std::size_t extraBytes) {
    const std::size_t recordAt = packedOffset(sizeof(PageElement)),
                      extraAt = recordAt + packedOffset(recordSize);
    auto* block = static_cast<std::uint8_t*>(std::calloc(1, extraAt + extraBytes));
    if (!block)
        return {};
    auto* element = reinterpret_cast<PageElement*>(block);
    setRecord(*element, kind, block + recordAt);
    return PackedElement{element, block + recordAt, block + extraAt};
}

bool AppendPackedElement(PageObject* page, PageElement* element) {
    if (!appendToList(page, element)) {
        std::free(element);
        return false;
    }
    return true;
}

void FreeElement(PageElement* element) {
    if (!element)
        return;
    void* record = recordOf(*element);
    if (record != packedRecord(element))
        freeRecord(element->kind, record);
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
