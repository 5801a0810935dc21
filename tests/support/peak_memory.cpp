/*
 * Runs work in a forked child, so its allocations cannot raise the parent's peak, and passes the
 * growth back as the child's exit status.
 */
#include "support/peak_memory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace quillon::test {

int peakMemoryGrowthOf(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        work();
        getrusage(RUSAGE_SELF, &after);
        // On Linux ru_maxrss is in kilobytes; capping at 250 keeps the value within an exit
        // status.
        _exit(static_cast<int>(std::min<long>((after.ru_maxrss - before.ru_maxrss) / 1024, 250)));
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace quillon::test
