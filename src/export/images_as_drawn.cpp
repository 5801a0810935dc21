/*
 * Turns on drawn-size image keeping in a live handle's output device.
 */
#include "export/images_as_drawn.h"

#include "export/document_handle.h"

namespace quillon {

void KeepImagesAsDrawn(DocumentHandle* handle) {
    if (isLiveHandle(handle) && handle->device)
        handle->device->setImagesAsDrawn(true);
}

} // namespace quillon
