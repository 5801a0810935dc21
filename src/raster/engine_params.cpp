#include "raster/engine_params.h"

#include <Error.h>
#include <GlobalParams.h>
#include <goo/GooString.h>

#include <memory>

namespace quillon {

namespace {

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
    if (g_shares++ > 0)
        return;
    setErrorCallback(discardEngineMessage);
    g_config = std::make_unique<EngineConfig>();
    g_config->load(configFileName);
    globalParams = std::make_unique<GlobalParams>();
    feedEngine(*g_config);
}

EngineConfiguration::~EngineConfiguration() {
    if (--g_shares > 0)
        return;
    globalParams.reset();
    g_config.reset();
}

const EngineConfig& EngineConfiguration::current() {
    return *g_config;
}

} // namespace quillon
