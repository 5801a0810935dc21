#include "raster/engine_params.h"

#include "platform/usable_cores.h"

#include <Error.h>
#include <GlobalParams.h>
#include <goo/GooString.h>

#include <memory>
#include <mutex>
#include <system_error>

namespace quillon {

namespace {

// Documents are opened and closed on several threads (one per drawing thread): the count of
// shares and the set-up and tear-down it decides on go under one lock. Between them the
// configuration and the engine's parameters are only read.
std::mutex g_sharesLock;
int g_shares = 0;
std::unique_ptr<EngineConfig> g_config;

// The engine's diagnostics (damaged files, wrong passwords, unknown operators) are not for the user.
void discardEngineMessage(ErrorCategory, Goffset, const char*) {}

void feedEngine(const EngineConfig& config) {
    globalParams->setTextEncoding(config.textEncoding().c_str());
    globalParams->setErrQuiet(config.errQuiet());
    // Type 1 and TrueType display fonts name font files, which the engine can load for those fonts.
    for (const auto& [name, entry] : config.displayFonts()) {
        if (entry.kind == DisplayFontKind::X)
            continue;
        const GooString fontName(name);
        const GooString path(entry.pattern);
        globalParams->addFontFile(&fontName, &path);
    }
}

} // namespace

EngineConfiguration::EngineConfiguration(const std::string& configFileName) {
    const std::lock_guard guard(g_sharesLock);
    if (g_shares > 0) {
        ++g_shares;
        return;
    }
    setErrorCallback(discardEngineMessage);
    auto config = std::make_unique<EngineConfig>();
    config->load(configFileName);
    globalParams = std::make_unique<GlobalParams>();
    feedEngine(*config);
    // Counted only once it is all made: a set-up that failed is tried again by the next share.
    g_config = std::move(config);
    g_shares = 1;
}

EngineConfiguration::~EngineConfiguration() {
    const std::lock_guard guard(g_sharesLock);
    if (--g_shares > 0)
        return;
    globalParams.reset();
    g_config.reset();
}

const EngineConfig& EngineConfiguration::current() {
    return *g_config;
}

EngineConfigurationAhead::EngineConfigurationAhead(std::string configFileName) {
    try {
        m_making = std::thread([this, name = std::move(configFileName)] {
            try {
                m_heap.emplace();
                m_share = std::make_unique<EngineConfiguration>(name);
            } catch (...) {
                // Out of memory: the first document tries again and reports it.
            }
        });
        MoveOffCallersCore(m_making);
    } catch (const std::system_error&) {
        // No thread to spare: the first document makes the configuration itself.
    }
}

EngineConfigurationAhead::~EngineConfigurationAhead() {
    if (m_making.joinable())
        m_making.join();
}

} // namespace quillon
