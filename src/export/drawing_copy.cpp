#include "export/drawing_copy.h"

#include "export/document_handle.h"

#include <cstring>
#include <memory>
#include <new>

namespace quillon {

namespace {

std::unique_ptr<GooString> copyOf(const std::unique_ptr<GooString>& text) {
    return text ? std::make_unique<GooString>(text->toStr()) : nullptr;
}

std::optional<GooString> asOptional(const std::unique_ptr<GooString>& password) {
    return password ? std::optional<GooString>(password->toStr()) : std::nullopt;
}

} // namespace

DocumentHandle* OpenDrawingCopy(const DocumentHandle* handle) {
    if (!isLiveHandle(handle) || !handle->document || !handle->device)
        return nullptr;
    try {
        auto copy = std::make_unique<DocumentHandle>();
        std::strcpy(copy->version, kHandleVersion);
        copy->zoom = handle->zoom;
        copy->engine = std::make_unique<EngineConfiguration>(kEngineConfigFile);
        copy->ownerPassword = copyOf(handle->ownerPassword);
        copy->userPassword = copyOf(handle->userPassword);
        // The engine's file stream reads with pread: a copy of it reads the same open file with a
        // position of its own, and the document owns the copy.
        copy->document =
            std::make_unique<PDFDoc>(handle->document->getBaseStream()->copy(),
                                     asOptional(copy->ownerPassword), asOptional(copy->userPassword));
        if (!copy->document->isOk() || copy->document->getNumPages() != handle->document->getNumPages())
            return nullptr;
        // No written-bytes budget of its own: the budget made last is the one in force for the
        // whole process, and the pages drawn here are written under handle's.
        copy->device = std::make_unique<PageOutputDev>(handle->device->sharedMaskFiles());
        copy->device->setImagesAsDrawn(handle->device->imagesAsDrawn());
        copy->device->startDoc(copy->document->getXRef());
        return copy.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void AbandonPages(DocumentHandle* handle, bool abandon) {
    if (isLiveHandle(handle) && handle->device)
        handle->device->abandonPages(abandon);
}

} // namespace quillon
