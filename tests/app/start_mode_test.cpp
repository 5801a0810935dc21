// Which starts of the quillon command need the window program, and which convert without it.
#include "app/unattended_run.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(StartMode, TheWindowIsStartedOnlyWhenItHasSomethingToShow) {
    struct Case {
        std::vector<std::string> arguments;
        bool screen;
        bool outputExists;
        bool window;
    };
    const Case cases[] = {
        {{}, true, false, true},                                // the window waits for files
        {{}, false, false, false},                              // no screen: the usage text, printed
        {{"-q", "-m", "-r", "-i", "a.pdf"}, true, true, false}, // nothing to ask, nothing to show
        {{"-q", "-m", "-i", "a.pdf"}, true, false, false},      // nothing to overwrite
        {{"-q", "-m", "-i", "a.pdf"}, true, true, true},        // the overwrite question
        {{"-q", "-m", "-i", "a.pdf"}, false, true, false},      // ... printed and skipped without screen
        {{"-m", "-r", "-i", "a.pdf"}, true, false, true},       // the end notice
        {{"-q", "-r", "-i", "a.pdf"}, true, false, true},       // the window is shown
        {{"-q", "-m", "-r", "-f"}, true, false, true},          // the usage dialog
        {{"-q", "-m", "-r", "-f"}, false, false, false},        // the usage text, printed
        {{"-q", "-m", "-r", "--", "-i", "a.pdf"}, true, false, false},
    };
    for (const auto& c : cases) {
        std::string label;
        for (const auto& argument : c.arguments)
            label += argument + " ";
        EXPECT_EQ(WindowWanted(parseCommandLine(c.arguments), c.screen, c.outputExists), c.window)
            << label << "screen " << c.screen << " exists " << c.outputExists;
    }
}

TEST(StartMode, TheEnvironmentNamesTheScreen) {
    struct Case {
        std::optional<std::string> display, wayland, platform;
        bool screen;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, false},
        {":0", std::nullopt, std::nullopt, true},
        {"", std::nullopt, std::nullopt, false},
        {std::nullopt, "wayland-0", std::nullopt, true},
        {std::nullopt, std::nullopt, "xcb", true},
        {":0", std::nullopt, "offscreen", false},
        {":0", std::nullopt, "minimal", false},
        {std::nullopt, std::nullopt, "offscreen:size=800x600", false},
    };
    for (const auto& c : cases) {
        test::ScopedEnv display("DISPLAY", c.display);
        test::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        test::ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        EXPECT_EQ(HasScreen(), c.screen)
            << c.display.value_or("-") << " " << c.wayland.value_or("-") << " " << c.platform.value_or("-");
    }
}

} // namespace
} // namespace quillon
