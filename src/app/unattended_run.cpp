#include "app/unattended_run.h"

#include "platform/ini_file.h"
#include "raster/engine_params.h"
#include "settings/settings.h"
#include "surface/font.h"
#include "surface/font_name_map.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace quillon {

namespace {

UnattendedRun* g_signalledRun = nullptr;
std::atomic<int> g_stopSignals{0};

extern "C" void onUnattendedStopSignal(int) {
    if (++g_stopSignals > 1)
        std::_Exit(128 + SIGINT);
    if (g_signalledRun)
        g_signalledRun->RequestStop();
}

// The font caches of the run, Cairo's and fontconfig's are released before the program ends when
// a leak checker watches, so that it sees only what the conversion itself kept. Otherwise the
// process's end gives their memory back at once; freeing them piece by piece took half a
// millisecond of every run.
void releaseFontCaches() {
#if defined(__SANITIZE_ADDRESS__)
    ReleaseFontMatches();
    cairo_debug_reset_static_data();
    FcFini();
#endif
}

bool nonEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool HasScreen() {
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && *platform) {
        // "offscreen:size=..." names the offscreen platform with its options.
        const std::string name(platform, std::strcspn(platform, ":"));
        return name != "offscreen" && name != "minimal";
    }
    return nonEmpty("DISPLAY") || nonEmpty("WAYLAND_DISPLAY");
}

bool WindowWanted(const ParsedCommandLine& parsed, bool hasScreen, bool outputExists) {
    if (!hasScreen)
        return false;
    if (parsed.showUsage())
        return true; // the usage dialog
    const CommandLineValues& values = parsed.values;
    return !values.noWindow || !values.exitAfterConverting || (!values.overwrite && outputExists);
}

void PrintUsage() {
    std::fputs(kUsageText, stderr);
    std::fflush(stderr);
}

UnattendedRun::UnattendedRun(RunMode mode) : m_mode(mode), m_terminal(::isatty(STDERR_FILENO) != 0) {}

int UnattendedRun::Run(const ConversionJob& job) {
    const JobOutcome outcome = RunJob(*this, job, m_mode.overwrite, [](const std::string&) {});
    if (!m_mode.exitAfterConverting)
        AfterLastJob(*this, outcome);
    return outcome.converted ? kExitConverted : kExitFailed;
}

JobFrontEnd::Answer UnattendedRun::AskOverwrite(const std::string& outputPath) {
    m_terminal.printLine(OverwriteSkippedLine(outputPath));
    return Cancel;
}

std::optional<std::string> UnattendedRun::AskSaveName(const std::string&) {
    return std::nullopt; // nobody to ask
}

void UnattendedRun::ShowNotice(const std::string& text) {
    m_terminal.printLine(text);
}

void UnattendedRun::OpenOutput(const std::string&) {
    // No screen to show a browser on.
}

ConversionResult UnattendedRun::ConvertFile(const std::string& pdfPath, const std::string& outputPath) {
    const ConversionResult result = quillon::ConvertFile(
        *this, ConversionOptions::FromSettings(OutputMode::HtmlPages), pdfPath, outputPath);
    m_terminal.clear();
    return result;
}

void UnattendedRun::FileStarted(const std::string& pdfPath, const std::string&) {
    m_terminal.setFile(pdfPath);
}

void UnattendedRun::PageStarted(int position, int pageCount) {
    m_terminal.setPages(PageCounterText(position, pageCount));
}

void UnattendedRun::VersionRead(const std::string&) {}

void UnattendedRun::PagesEnded() {}

void UnattendedRun::ShowDriverMessage(const std::string& text) {
    m_terminal.printLine(text);
}

void UnattendedRun::WaitWhilePaused() {}

bool UnattendedRun::ConversionStopped() {
    return m_stopped;
}

int RunUnattended(const ParsedCommandLine& parsed, bool hasArguments) {
    if (parsed.showUsage()) {
        PrintUsage();
        return kExitUsage;
    }
    // The engine's parameters are made while the profile is read and the job is set up.
    const EngineConfigurationAhead engineConfiguration(kEngineConfigFile);
    std::optional<ConversionJob> job;
    {
        // The output mode and the options reach the profile in one replacement of the file.
        IniWriteBatch profileWrites;
        // As the window's start-up does: the stored output mode stays stored, this run writes pages.
        settings::write(settings::ConvertType, settings::read(settings::ConvertType));
        job = hasArguments ? applyCommandLine(parsed.values) : std::nullopt;
    }
    if (!job) {
        // Nothing to convert and no window to be given a file.
        PrintUsage();
        return kExitUsage;
    }
    const RunMode mode = RunModeOf(parsed.values, true);
    // Recording text needs the installed families only; when an earlier run kept them, nothing
    // reads the font configuration unless text is painted. Otherwise it is read while the document
    // is opened; the first page's text would wait for it.
    std::optional<FontConfigurationAhead> fontConfiguration;
    if (!InstalledFamiliesKnown())
        fontConfiguration.emplace();
    UnattendedRun run(mode);
    g_signalledRun = &run;
    struct sigaction action {};
    action.sa_handler = onUnattendedStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    const int exitCode = run.Run(*job);
    // The run is over: a late signal ends the program as it would without a handler.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_signalledRun = nullptr;
    // A run that had to read the font configuration keeps the installed families for the next
    // ones, also when no text of its own asked for them.
    if (fontConfiguration)
        InstalledFamilies();
    fontConfiguration.reset(); // its reading must be over before fontconfig is released
    releaseFontCaches();
    return exitCode;
}

} // namespace quillon
