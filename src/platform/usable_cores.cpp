#include "platform/usable_cores.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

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

std::chrono::microseconds ProcessorTimeTaken() {
    const auto taken = [](int who) {
        rusage usage{};
        if (getrusage(who, &usage) != 0)
            return std::chrono::microseconds{};
        const auto time = [](const timeval& t) {
            return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
        };
        return time(usage.ru_utime) + time(usage.ru_stime);
    };
    return taken(RUSAGE_SELF) + taken(RUSAGE_CHILDREN);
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
