// The object numbers a PDF file makes the engine size its cross-reference table for, read from the
// file's bytes before the engine opens it. The engine allocates and fills one table entry (40
// bytes) for every number up to the largest it meets; a damaged file of two kilobytes that names
// object 30000167 cost 1.2 GB and 13 seconds while it was being opened, and nothing in the engine
// can stop that once it has begun.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillon {

// The largest object number any part of the bytes claims, or -1 when none does: an object header
// "N G obj" (the engine rebuilds its table from these when the cross-reference data is damaged, at
// opening or at any failed lookup later), a subsection "first count" of a cross-reference table,
// a /Size entry (trailer, cross-reference stream) or the pairs of an /Index array. Everything the
// engine could read is found, and more: the scan does not know which parts the engine will read.
std::int64_t LargestClaimedObjectNumber(std::string_view pdfBytes);

// Whether the file at path may be given to the engine: it is a regular file and its claims stay
// within kMaxObjectNumber. A file that cannot be read, a folder or a FIFO (which would block the
// engine) is refused as well.
bool ObjectNumbersWithinLimit(const char* path);

} // namespace quillon
