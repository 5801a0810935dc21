#include "export/document_handle.h"

#include <cstring>

DocumentHandle::~DocumentHandle() {
    // The engine objects go in this order, and the configuration they use goes last.
    device.reset();
    userPassword.reset();
    ownerPassword.reset();
    document.reset();
    engine.reset();
    magic = 0; // a stale pointer to a freed handle must not pass the check by chance
}

namespace quillon {

bool isLiveHandle(const DocumentHandle* handle) {
    if (!handle)
        return false;
    float magic;
    std::memcpy(&magic, handle, sizeof magic);
    return magic == kHandleMagic;
}

} // namespace quillon
