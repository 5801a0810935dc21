// Opening, counting and closing documents through the C interface.
#include "export/document_handle.h"

#include "export/object_number_claims.h"
#include "platform/resource_limits.h"
#include "raster/mask_files.h"
#include "surface/drawing_surface.h"
#include "surface/page_object.h"

#include <ErrorCodes.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

std::unique_ptr<GooString> passwordOrNull(const char* password) {
    return password && *password ? std::make_unique<GooString>(password) : nullptr;
}

std::optional<GooString> asOptional(const std::unique_ptr<GooString>& password) {
    return password ? std::optional<GooString>(password->toStr()) : std::nullopt;
}

} // namespace

extern "C" {

DocumentHandle* PDF_Open(const char* fileName, const char* ownerPassword, const char* userPassword,
                         int zoom) {
    try {
        // A file whose object numbers would make the engine's table pass its limit is damaged:
        // refused before the engine allocates for them.
        if (!fileName || !*fileName || !quillon::ObjectNumbersWithinLimit(fileName))
            return nullptr;
        auto handle = std::make_unique<DocumentHandle>();
        std::strcpy(handle->version, kHandleVersion);
        auto name = std::make_unique<GooString>(fileName);
        handle->fileName = name.get();
        handle->zoom = zoom;
        quillon::SetCurrentPageObject(nullptr);
        handle->engine = std::make_unique<quillon::EngineConfiguration>(quillon::kEngineConfigFile);
        handle->ownerPassword = passwordOrNull(ownerPassword);
        handle->userPassword = passwordOrNull(userPassword);
        handle->document = std::make_unique<PDFDoc>(std::move(name), asOptional(handle->ownerPassword),
                                                    asOptional(handle->userPassword));
        // Stored passwords are meant for the files that need them. When they do not fit, a file
        // that opens without one (encrypted with an empty user password) must open all the same.
        if (handle->document->getErrorCode() == errEncrypted &&
            (handle->ownerPassword || handle->userPassword)) {
            auto retryName = std::make_unique<GooString>(fileName);
            handle->fileName = retryName.get();
            handle->document = std::make_unique<PDFDoc>(std::move(retryName));
            handle->ownerPassword.reset();
            handle->userPassword.reset();
        }
        if (!handle->document->isOk())
            return nullptr;
        const int pages = std::max(handle->document->getNumPages(), 0);
        handle->writtenBytes =
            std::make_unique<quillon::WrittenBytesBudget>(quillon::WrittenBytesLimit(pages));
        handle->device = std::make_unique<quillon::PageOutputDev>(quillon::defaultMaskFolderText());
        handle->device->startDoc(handle->document->getXRef());
        return handle.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int PDF_GetPageCount(DocumentHandle* handle) {
    if (!quillon::isLiveHandle(handle))
        return -1;
    return handle->document->getNumPages();
}

void PDF_Close(DocumentHandle* handle) {
    if (!quillon::isLiveHandle(handle))
        return;
    delete handle;
    quillon::PageBitmap().Destroy();
}

} // extern "C"
