// A run without window: the command line's job converted on this thread, its progress, messages
// and answers on standard error. No window code is loaded for it.
#pragma once

#include "app/command_line.h"
#include "app/job_front_end.h"
#include "app/terminal_progress.h"

#include <atomic>

namespace quillon {

// Whether the environment names a screen a window could be shown on: DISPLAY, WAYLAND_DISPLAY or
// a QT_QPA_PLATFORM of the user's other than Qt's screenless offscreen and minimal platforms.
bool HasScreen();

// Whether this start needs the window: there is a screen, and the run shows the window, the usage
// dialog, the end notice (no -q), or the question about an output that exists (no -r).
bool WindowWanted(const ParsedCommandLine& parsed, bool hasScreen, bool outputExists);

// Prints the usage text on standard error.
void PrintUsage();

class UnattendedRun final : public JobFrontEnd {
  public:
    explicit UnattendedRun(RunMode mode);

    // Converts the job and returns the program's exit code.
    int Run(const ConversionJob& job);
    // The first request cancels: the page under way is finished, no further page is begun.
    void RequestStop() { m_stopped = true; }

    Answer AskOverwrite(const std::string& outputPath) override;
    std::optional<std::string> AskSaveName(const std::string& pdfPath) override;
    void ShowNotice(const std::string& text) override;
    void OpenOutput(const std::string& indexPath) override;
    ConversionResult ConvertFile(const std::string& pdfPath, const std::string& outputPath) override;

    void FileStarted(const std::string& pdfPath, const std::string& sizeText) override;
    void PageStarted(int position, int pageCount) override;
    void VersionRead(const std::string& versionText) override;
    void PagesEnded() override;
    void ShowDriverMessage(const std::string& text) override;
    void WaitWhilePaused() override;
    bool ConversionStopped() override;

  private:
    RunMode m_mode;
    TerminalProgress m_terminal;
    std::atomic<bool> m_stopped{false};
};

// The whole run without window for a parsed command line (hasArguments: any argument was given);
// returns the exit code. Ctrl+C or a polite kill cancels, a second one ends at once.
int RunUnattended(const ParsedCommandLine& parsed, bool hasArguments);

} // namespace quillon
