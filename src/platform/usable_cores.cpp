#include "platform/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace quillon {

int UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(CPU_COUNT(&cores), 1);
    // A mask larger than cpu_set_t holds (over 1024 cores): the machine's count will do.
    return std::max(int(std::thread::hardware_concurrency()), 1);
}

} // namespace quillon
