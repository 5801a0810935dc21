// Movable memory blocks handed to callers (packed bitmaps): a handle that knows its size.
#pragma once

#include "quillon/quillon.h"

#include <cstddef>

namespace quillon {

// The C interface hands these blocks to callers, so their layout is the public one.
using GlobalMemory = ::GlobalMemory;

// A block of size bytes, or null when size is 0 or memory runs out.
GlobalMemory* GlobalAlloc(std::size_t size);
// The block's bytes; null for a null handle.
void* GlobalLock(GlobalMemory* memory);
void GlobalUnlock(GlobalMemory* memory);
std::size_t GlobalSize(const GlobalMemory* memory);
// Frees the block (nothing for null) and returns null.
GlobalMemory* GlobalFree(GlobalMemory* memory);

} // namespace quillon
