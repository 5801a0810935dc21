// Whether the page displayed last passed one of the limits no page may pass (resource_limits.h):
// the page then holds what it drew up to there.
#pragma once

#include "quillon/quillon.h"
#include "surface/page_budget.h"

namespace quillon {

// PageLimit::None also for an invalid handle.
PageLimit LastPageLimit(const DocumentHandle* handle);

} // namespace quillon
