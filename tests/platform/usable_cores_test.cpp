#include "platform/usable_cores.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace quillon {
namespace {

// The count follows the affinity mask, as `taskset -c 0` sets it, not the machine's cores.
TEST(UsableCores, FollowTheAffinityMask) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(UsableCores(), CPU_COUNT(&allowed));

    int one = 0;
    while (!CPU_ISSET(one, &allowed))
        ++one;
    cpu_set_t single;
    CPU_ZERO(&single);
    CPU_SET(one, &single);
    ASSERT_EQ(sched_setaffinity(0, sizeof single, &single), 0);
    EXPECT_EQ(UsableCores(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

} // namespace
} // namespace quillon
