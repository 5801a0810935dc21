// Whether the page displayed last passed one of the limits no page may pass (resource_limits.h):
// the page then holds what it drew up to there; and whether the document's mask files or its
// written bytes are full.
#pragma once

#include "quillon/quillon.h"
#include "surface/page_budget.h"

#include <cstdint>

namespace quillon {

// PageLimit::None also for an invalid handle.
PageLimit LastPageLimit(const DocumentHandle* handle);

// Whether a stencil mask of the document was left out of the mask files because they had reached
// their bound (kMaskFileBytesPerDocument).
bool MaskFilesFull(const DocumentHandle* handle);

// Whether a file written for the document was refused because its output had reached the bytes
// its page count allows (WrittenBytesLimit), and that limit in bytes (0 for an invalid handle).
bool WrittenBytesFull(const DocumentHandle* handle);
std::uint64_t WrittenBytesAllowed(const DocumentHandle* handle);

} // namespace quillon
