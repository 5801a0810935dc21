#include "platform/usable_cores.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>

namespace quillon {
namespace {

// The cores the process may run on.
cpu_set_t processCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    EXPECT_EQ(sched_getaffinity(0, sizeof cores, &cores), 0);
    return cores;
}

// The first of cores alone.
cpu_set_t firstOf(const cpu_set_t& cores) {
    int one = 0;
    while (!CPU_ISSET(one, &cores))
        ++one;
    cpu_set_t single;
    CPU_ZERO(&single);
    CPU_SET(one, &single);
    return single;
}

// The count follows the affinity mask, as `taskset -c 0` sets it, not the machine's cores.
TEST(UsableCores, FollowTheAffinityMask) {
    const cpu_set_t allowed = processCores();
    EXPECT_EQ(UsableCores(), CPU_COUNT(&allowed));

    const cpu_set_t single = firstOf(allowed);
    ASSERT_EQ(sched_setaffinity(0, sizeof single, &single), 0);
    EXPECT_EQ(UsableCores(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

cpu_set_t affinityOf(std::thread& thread) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    EXPECT_EQ(pthread_getaffinity_np(thread.native_handle(), sizeof cores, &cores), 0);
    return cores;
}

// A thread moved off its creator's core ends up free to run on every usable core again, also when
// the creator has only one.
TEST(UsableCores, AThreadMovedOffTheCallersCoreMayRunAnywhereAfterwards) {
    const cpu_set_t allowed = processCores();
    std::atomic<bool> release = false;
    const auto waitForRelease = [&] {
        while (!release)
            std::this_thread::yield();
    };

    std::thread moved(waitForRelease);
    MoveOffCallersCore(moved);
    cpu_set_t after = affinityOf(moved);
    EXPECT_TRUE(CPU_EQUAL(&after, &allowed));
    release = true;
    moved.join();

    const cpu_set_t single = firstOf(allowed);
    ASSERT_EQ(sched_setaffinity(0, sizeof single, &single), 0);
    release = false;
    std::thread alone(waitForRelease);
    MoveOffCallersCore(alone);
    after = affinityOf(alone);
    EXPECT_TRUE(CPU_EQUAL(&after, &single));
    release = true;
    alone.join();
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

} // namespace
} // namespace quillon
