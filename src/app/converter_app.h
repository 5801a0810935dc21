// The program object: chooses the display platform, runs the main window with the command line and
// ends the process with the run's exit code.
#pragma once

#include <memory>

class QApplication;

namespace quillon {

class CConverterApp {
  public:
    // Without DISPLAY and WAYLAND_DISPLAY (and no QT_QPA_PLATFORM of the user's) the program runs
    // on Qt's offscreen platform: the window exists but nobody sees it.
    CConverterApp(int& argc, char** argv);
    ~CConverterApp();

    // Runs the program; returns its exit code.
    int InitInstance();

  private:
    int m_argc;
    char** m_argv;
    bool m_headless;
    std::unique_ptr<QApplication> m_app;
};

} // namespace quillon
