// Brackets one drawing call of the device: the surface clips to the given region during the call
// and to nothing afterwards.
#pragma once

#include "surface/drawing_surface.h"

namespace quillon {

class ClipScope {
  public:
    explicit ClipScope(const Region* clip) { SetClipRegion(clip); }
    ~ClipScope() { SetClipRegion(nullptr); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
};

} // namespace quillon
