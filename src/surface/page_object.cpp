// Page objects live in malloc'd memory so that the records can cross the C interface and be freed
// by any caller of the destroy function without knowing our allocator.
#include "surface/page_object.h"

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
    for (std::int32_t i = 0; i < page->elementCount; ++i) {
        PageElement* element = page->elements[i];
        switch (element->kind) {
        case ELEMENT_TEXT:
            freeRecord(element->kind, element->text);
            break;
        case ELEMENT_IMAGE:
            freeRecord(element->kind, element->image);
            break;
        case ELEMENT_LINE:
            freeRecord(element->kind, element->line);
            break;
        case ELEMENT_POLYGON:
            freeRecord(element->kind, element->polygon);
            break;
        case ELEMENT_CLIP:
            freeRecord(element->kind, element->clip);
            break;
        default:
            break;
        }
        std::free(element);
    }
    std::free(page->elements);
    std::free(page);
}

bool AppendElement(PageObject* page, int kind, void* record) {
    auto* element = static_cast<PageElement*>(std::calloc(1, sizeof(PageElement)));
    if (!element || !page || page->elementCount == INT32_MAX) {
        std::free(element);
        freeRecord(kind, record);
        return false;
    }
    if (page->elementCount == 0 || isPowerOfTwo(page->elementCount)) {
        const std::size_t capacity = page->elementCount == 0 ? 1 : std::size_t(page->elementCount) * 2;
        auto* grown =
            static_cast<PageElement**>(std::realloc(page->elements, capacity * sizeof(PageElement*)));
        if (!grown) {
            std::free(element);
            freeRecord(kind, record);
            return false;
        }
        page->elements = grown;
    }
    element->kind = kind;
    switch (kind) {
    case ELEMENT_TEXT:
        element->text = static_cast<TextRun*>(record);
        break;
    case ELEMENT_IMAGE:
        element->image = static_cast<ImageElement*>(record);
        break;
    case ELEMENT_LINE:
        element->line = static_cast<LineElement*>(record);
        break;
    case ELEMENT_POLYGON:
        element->polygon = static_cast<PolygonElement*>(record);
        break;
    case ELEMENT_CLIP:
        element->clip = static_cast<ClipElement*>(record);
        break;
    default:
        break;
    }
    if (kind == ELEMENT_CLIP && page == t_recording.page)
        t_recording.clipInForce = page->elementCount;
    page->elements[page->elementCount++] = element;
    return true;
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
