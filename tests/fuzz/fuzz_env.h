// What every fuzz target needs around it: a private scratch folder, and a profile and program
// folder of its own, so that runs never touch the user's settings.
#pragma once

#include <string>

namespace quillon::fuzz {

// A folder made once per process and removed when the process ends: QUILLON_FUZZ_SCRATCH when set
// (tests/fuzz/run sets it, and removes it after a crash), else a new one in /dev/shm where that
// exists, as targets write files on every run. QUILLON_HOME and XDG_CONFIG_HOME point below it.
const std::string& scratchFolder();

// Writes bytes to path in scratchFolder(), replacing what was there; the full path.
std::string writeScratchFile(const std::string& name, const unsigned char* data, std::size_t size);

} // namespace quillon::fuzz
