// Movable memory blocks: a size followed by the bytes, in one heap allocation.
#include "platform/global_memory.h"

#include <cstdlib>
#include <new>

namespace quillon {

GlobalMemory* GlobalAlloc(std::size_t size) {
    if (size == 0)
        return nullptr;
    auto* bytes = static_cast<unsigned char*>(std::malloc(size));
    if (!bytes)
        return nullptr;
    auto* memory = new (std::nothrow) GlobalMemory{size, bytes};
    if (!memory)
        std::free(bytes);
    return memory;
}

void* GlobalLock(GlobalMemory* memory) {
    return memory ? memory->bytes : nullptr;
}

// Blocks never move, so there is nothing to undo.
void GlobalUnlock(GlobalMemory*) {}

std::size_t GlobalSize(const GlobalMemory* memory) {
    return memory ? memory->size : 0;
}

GlobalMemory* GlobalFree(GlobalMemory* memory) {
    if (memory) {
        std::free(memory->bytes);
        delete memory;
    }
    return nullptr;
}

} // namespace quillon
