// The process-wide engine set-up: Poppler's global parameters, our configuration tables, the silent error
// reporter.
#pragma once

#include "platform/heap_memory.h"
#include "raster/engine_config.h"

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace quillon {

// The engine configuration file every opening of a document reads (see EngineConfig::load).
inline constexpr const char* kEngineConfigFile = "config.lst";

// A share in the process-wide engine configuration. The first share reads the configuration
// file and creates the engine's global parameters; the last one to go deletes them. Every open
// document holds one, so closing one document never leaves another without its configuration.
// Shares may be taken and given up on any thread.
class EngineConfiguration {
  public:
    explicit EngineConfiguration(const std::string& configFileName);
    ~EngineConfiguration();
    EngineConfiguration(const EngineConfiguration&) = delete;
    EngineConfiguration& operator=(const EngineConfiguration&) = delete;

    // The tables of the configuration in force; valid while any share is alive.
    static const EngineConfig& current();
};

// Takes a share on a thread of its own while the caller goes on: making the engine's global
// parameters takes some 3 ms, which the opening of the first document would otherwise wait for
// (it waits only for what is left). The destructor waits for the thread and gives the share up.
class EngineConfigurationAhead {
  public:
    explicit EngineConfigurationAhead(std::string configFileName);
    ~EngineConfigurationAhead();
    EngineConfigurationAhead(const EngineConfigurationAhead&) = delete;
    EngineConfigurationAhead& operator=(const EngineConfigurationAhead&) = delete;

  private:
    // The thread's heap, on which the engine's tables (a few thousand names and maps) are made,
    // grows on a huge page; the heap passes to the threads that come after.
    std::optional<HeapOnHugePages> m_heap;
    std::unique_ptr<EngineConfiguration> m_share;
    std::thread m_making;
};

} // namespace quillon
