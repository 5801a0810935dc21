// How many processor cores this process may run on.
#pragma once

namespace quillon {

// The cores of the process's affinity mask (`taskset -c 0` gives 1), at least 1.
int UsableCores();

} // namespace quillon
