// Which starts of the quillon command need the window program, and which convert without it.
#include "app/display_connection.h"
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

// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM as a case names them (nullopt: unset), set for the
// lifetime of the object.
struct ScreenVariables {
    std::optional<std::string> display, wayland, platform;
};

class ScopedScreenVariables {
  public:
    explicit ScopedScreenVariables(const ScreenVariables& variables)
        : m_display("DISPLAY", variables.display), m_wayland("WAYLAND_DISPLAY", variables.wayland),
          m_platform("QT_QPA_PLATFORM", variables.platform),
          m_label(variables.display.value_or("-") + " " + variables.wayland.value_or("-") + " " +
                  variables.platform.value_or("-")) {}
    const std::string& label() const { return m_label; }

  private:
    test::ScopedEnv m_display, m_wayland, m_platform;
    std::string m_label;
};

TEST(StartMode, TheEnvironmentNamesTheScreen) {
    struct Case {
        ScreenVariables variables;
        bool screen;
    };
    const Case cases[] = {
        {{std::nullopt, std::nullopt, std::nullopt}, false},
        {{":0", std::nullopt, std::nullopt}, true},
        {{"", std::nullopt, std::nullopt}, false},
        {{std::nullopt, "wayland-0", std::nullopt}, true},
        {{std::nullopt, std::nullopt, "xcb"}, true},
        {{":0", std::nullopt, "offscreen"}, false},
        {{":0", std::nullopt, "minimal"}, false},
        {{std::nullopt, std::nullopt, "offscreen:size=800x600"}, false},
    };
    for (const auto& c : cases) {
        const ScopedScreenVariables environment(c.variables);
        EXPECT_EQ(HasScreen(), c.screen) << environment.label();
    }
}

// Only a window that would open on X is held back by an X server that is not there; Wayland and
// the platforms the user chose are left to Qt.
TEST(StartMode, AnXDisplayNobodyServesIsUnreachable) {
    const std::string unserved = test::unservedDisplay();
    struct Case {
        ScreenVariables variables;
        bool reachable;
    };
    const Case cases[] = {
        {{std::nullopt, std::nullopt, std::nullopt}, true}, {{unserved, std::nullopt, std::nullopt}, false},
        {{unserved, std::nullopt, "xcb"}, false},           {{unserved, std::nullopt, "xcb:nomitshm"}, false},
        {{unserved, "wayland-0", std::nullopt}, true},      {{unserved, std::nullopt, "offscreen"}, true},
        {{unserved, std::nullopt, "wayland"}, true},        {{"", std::nullopt, std::nullopt}, true},
    };
    for (const auto& c : cases) {
        const ScopedScreenVariables environment(c.variables);
        EXPECT_EQ(XDisplayReachable(), c.reachable) << environment.label();
    }
}

} // namespace
} // namespace quillon
