// Releases the font caches of Cairo and fontconfig when the tests end, so that the leak checker
// of the sanitizer build reports only what the code under test keeps.
#include "surface/font.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {

class FontCleanup : public ::testing::Environment {
  public:
    void TearDown() override {
        quillon::ReleaseFontMatches();
        cairo_debug_reset_static_data();
        FcFini();
    }
};

[[maybe_unused]] ::testing::Environment* const g_fontCleanup =
    ::testing::AddGlobalTestEnvironment(new FontCleanup);

} // namespace
