// Further openings of an open document for threads that draw its pages at the same time: the
// engine's document is not safe to share between threads, so each drawing thread reads the file
// through a document of its own.
#pragma once

#include "quillon/quillon.h"

namespace quillon {

// A handle on the very file that handle has open (it is read through the same open file, so a file
// replaced on disk since does not count), with its passwords and zoom. Masks go to handle's mask
// files, and what gets written counts against handle's written-bytes budget. Close it with
// PDF_Close before handle. Null when it cannot be opened as handle was. Only what handle's own
// opening settled is read, so another thread may be drawing pages through handle meanwhile.
DocumentHandle* OpenDrawingCopy(const DocumentHandle* handle);

// For a thread other than the one that displays through handle: abandon the page under way and
// the pages after it (they end within a few operators, holding what they drew by then), or, with
// false, draw pages whole again.
void AbandonPages(DocumentHandle* handle, bool abandon);

} // namespace quillon
