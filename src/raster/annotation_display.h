// Which annotations a page display draws: those of the usual markup and form subtypes that carry
// a normal appearance. Links are never drawn this way; the device draws their borders itself.
#pragma once

#include <Annot.h>

namespace quillon {

// The annotation-decision callback of the engine's page display.
bool drawsAnnotation(Annot* annot, void* userData);

} // namespace quillon
