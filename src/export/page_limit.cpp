#include "export/page_limit.h"

#include "export/document_handle.h"

namespace quillon {

PageLimit LastPageLimit(const DocumentHandle* handle) {
    return isLiveHandle(handle) && handle->device ? handle->device->pageLimitPassed() : PageLimit::None;
}

bool MaskFilesFull(const DocumentHandle* handle) {
    return isLiveHandle(handle) && handle->device && handle->device->maskFiles().full();
}

} // namespace quillon
