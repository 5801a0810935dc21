// Displaying pages through the C interface: page objects, page bitmaps and the link lists.
#include "export/document_handle.h"

#include "platform/global_memory.h"
#include "raster/page_display.h"
#include "surface/drawing_surface.h"
#include "surface/page_object.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The liveness test comes first, so a dead handle's document is never asked for its page count;
// pages count from 1 to getNumPages.
bool isPageOf(DocumentHandle* handle, int page) {
    return quillon::isLiveHandle(handle) && page >= 1 && page <= handle->document->getNumPages();
}

// The page is recorded only after displaying returns, so a bad_alloc thrown from it leaves the
// previous lastDisplayedPage, which PDF_GetPageHtmLink checks.
void display(DocumentHandle* handle, int page) {
    quillon::displayPageWithLinks(*handle->document, *handle->device, page, handle->zoom);
    handle->lastDisplayedPage = page;
}

// Only the first count targets are freed; a list from calloc with no links has count 0 and a null
// links array.
void freeLinks(PageLinkList* list) {
    for (int i = 0; i < list->count; ++i)
        std::free(list->links[i].target);
    std::free(list->links);
    std::free(list);
}

} // namespace

extern "C" {

PageObject* PDF_GetPageObject(DocumentHandle* handle, int page) {
    if (!isPageOf(handle, page))
        return nullptr;
    PageObject* object = quillon::NewPageObject();
    if (!object)
        return nullptr;
    // The new object is made current before displaying and reset to none when displaying runs out
    // of memory, so no destroyed object stays current.
    quillon::SetCurrentPageObject(object);
    object->zoom = handle->zoom;
    try {
        handle->device->clearLinks();
        display(handle, page);
    } catch (const std::bad_alloc&) {
        quillon::SetCurrentPageObject(nullptr);
        quillon::DestroyPageObject(object);
        return nullptr;
    }
    object->width = handle->device->pageWidth();
    object->height = handle->device->pageHeight();
    object->pageNumber = page;
    object->pageCount = handle->document->getNumPages();
    // The minor version is taken as tenths: major 1 and minor 7 give 1.0 + 0.7 = 1.7.
    object->pdfVersion =
        float(handle->document->getPDFMajorVersion()) + float(handle->document->getPDFMinorVersion()) / 10.0f;
    return object;
}

void PDF_DestroyPageObject(PageObject* pageObject) {
    quillon::DestroyPageObject(pageObject);
}

GlobalMemory* PDF_GetPageBmp(DocumentHandle* handle, int page) {
    if (!isPageOf(handle, page))
        return nullptr;
    // Unlike PDF_GetPageObject, no page object is current here and the device's links are not
    // cleared first.
    quillon::SetCurrentPageObject(nullptr);
    try {
        display(handle, page);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return quillon::PageBitmap().CopyToGlobalMemory();
}

void PDF_DestroyPageBmp(GlobalMemory* memory) {
    quillon::GlobalFree(memory);
}

PageLinkList* PDF_GetPageHtmLink(DocumentHandle* handle, int page) {
    // Links belong only to the page displayed last; any other page gets null rather than a stale
    // list.
    if (!quillon::isLiveHandle(handle) || page != handle->lastDisplayedPage)
        return nullptr;
    auto* list = static_cast<PageLinkList*>(std::calloc(1, sizeof(PageLinkList)));
    if (!list)
        return nullptr;
    const auto& links = handle->device->links();
    if (links.empty())
        return list;
    list->links = static_cast<PageLink*>(std::calloc(links.size(), sizeof(PageLink)));
    if (!list->links) {
        freeLinks(list);
        return nullptr;
    }
    for (const auto& link : links) {
        // count grows before strdup is checked, so on failure freeLinks also frees this entry's
        // null target.
        PageLink& out = list->links[list->count++];
        out = PageLink{link.left, link.right, link.top, link.bottom, strdup(link.target.c_str())};
        if (!out.target) {
            freeLinks(list);
            return nullptr;
        }
    }
    return list;
}

void PDF_DestroyHtmLink(PageLinkList* list) {
    if (list)
        freeLinks(list);
}

} // extern "C"
