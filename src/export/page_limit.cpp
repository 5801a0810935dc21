/*
 * Each query reads the limit state of a document handle, and answers PageLimit::None, false or 0
 * when the handle is not live or lacks the device or written-bytes counter it asks.
 */
#include "export/page_limit.h"

#include "export/document_handle.h"

namespace quillon {

PageLimit LastPageLimit(const DocumentHandle* handle) {
    return isLiveHandle(handle) && handle->device ? handle->device->pageLimitPassed() : PageLimit::None;
}

bool MaskFilesFull(const DocumentHandle* handle) {
    return isLiveHandle(handle) && handle->device && handle->device->maskFiles().full();
}

bool WrittenBytesFull(const DocumentHandle* handle) {
    return isLiveHandle(handle) && handle->writtenBytes && handle->writtenBytes->refusedAny();
}

std::uint64_t WrittenBytesAllowed(const DocumentHandle* handle) {
    return isLiveHandle(handle) && handle->writtenBytes ? handle->writtenBytes->limit() : 0;
}

} // namespace quillon
