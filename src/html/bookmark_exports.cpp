// The outline export of the C interface: a document's bookmarks into the outline text file.
#include "export/document_handle.h"
#include "html/outline_file.h"

#include <exception>

extern "C" {

int PDF_GetBookmark(DocumentHandle* handle, char* buffer, int size) {
    if (!quillon::isLiveHandle(handle) || !buffer || size <= 0)
        return 0;
    try {
        return quillon::WriteOutlineFile(*handle->document, buffer, size);
    } catch (const std::exception&) {
        return 0; // nothing may cross the C interface but the result
    }
}

} // extern "C"
