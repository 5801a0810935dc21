// How many processor cores this process may run on, how much of them it has taken, and getting a
// new thread onto another one.
#pragma once

#include <chrono>
#include <thread>

namespace quillon {

// The cores of the process's affinity mask (`taskset -c 0` gives 1), at least 1.
int UsableCores();

// The processor time the process has taken in all its threads, with that of its children that
// ended and were waited for.
std::chrono::microseconds ProcessorTimeTaken();

// Puts a thread just started by the caller on another of the usable cores, and then leaves it free
// to run on any of them. Some schedulers (virtual machines that keep work on few virtual cores)
// start a new thread on its creator's core, where it waits until the creator sleeps or the load is
// balanced milliseconds later: work meant to run beside the creator would run after it. Nothing
// happens with one usable core.
void MoveOffCallersCore(std::thread& thread);

} // namespace quillon
