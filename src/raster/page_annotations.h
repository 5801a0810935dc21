// What the engine keeps of a displayed page beyond the page itself: its annotation list, read on
// the first display and held, with the form fields made for it, until the document is closed.
#pragma once

#include <Page.h>

namespace quillon {

// Gives back the annotation list of a displayed page and the form fields made for it, leaving the
// page as it was before its first display: a later display reads them again.
void releaseAnnotations(Page& page);

} // namespace quillon
