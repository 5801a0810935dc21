#include "platform/usable_cores.h"

#include <pthread.h>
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

void MoveOffCallersCore(std::thread& thread) {
    cpu_set_t usable;
    CPU_ZERO(&usable);
    const int here = sched_getcpu();
    if (sched_getaffinity(0, sizeof usable, &usable) != 0 || here < 0 || here >= CPU_SETSIZE ||
        !thread.joinable())
        return;
    cpu_set_t elsewhere = usable;
    CPU_CLR(here, &elsewhere);
    if (CPU_COUNT(&elsewhere) == 0)
        return;
    // The first call moves the thread, queued or running, to another core; the second lets it stay
    // there, as its core is now one of those allowed.
    const pthread_t handle = thread.native_handle();
    if (pthread_setaffinity_np(handle, sizeof elsewhere, &elsewhere) == 0)
        pthread_setaffinity_np(handle, sizeof usable, &usable);
}

} // namespace quillon
