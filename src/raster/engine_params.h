// The process-wide engine set-up: Poppler's global parameters, our configuration tables, the silent error
// reporter.
#pragma once

#include "raster/engine_config.h"

namespace quillon {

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

} // namespace quillon
