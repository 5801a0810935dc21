#include "app/converter_app.h"

#include "app/command_line.h"
#include "app/converter_dlg.h"
#include "app/display_connection.h"
#include "app/unattended_run.h"
#include "app/usage_dlg.h"

#include <QApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace quillon {

namespace {

// Signals reach the window thread through a socket pair: the handler only writes one byte.
int g_signalSockets[2] = {-1, -1};

extern "C" void onStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalSockets[0], &byte, 1);
}

// An X display that cannot be reached counts as none: Qt would end the program there at once.
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (const char* value = std::getenv(name); value && *value)
            return XDisplayReachable();
    }
    return false;
}

// Without a screen Qt warns about what it cannot do there (no runtime folder, no window sizes);
// for a program run from a script those lines are noise between the conversion's own messages.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Ctrl+C or a polite kill ends the program as Ctrl+C ends a run in a terminal: the queue is
// cancelled, the page under way is finished, and the files written so far stay complete; also an
// idle window goes. A second one ends the program at once. A signal that comes before the event
// loop runs waits in the socket until it does.
void endOnStopSignals(CConverterDlg& dialog) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, &dialog);
    QObject::connect(notifier, &QSocketNotifier::activated, &dialog, [&dialog, received = 0]() mutable {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(g_signalSockets[1], &byte, 1);
        if (++received > 1)
            std::_Exit(128 + SIGINT);
        const bool jobsCancelled = dialog.QueuedJobCount() > 0;
        dialog.CancelJobs();
        dialog.EndProgram(jobsCancelled || dialog.FailedJobs() > 0 ? kExitFailed : kExitConverted);
    });
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace

CConverterApp::CConverterApp(int& argc, char** argv) : m_argc(argc), m_argv(argv), m_headless(!hasDisplay()) {
    if (m_headless) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler(quietQtMessages);
    }
    // A file that outgrows the size limit of the process must fail its write, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    m_app = std::make_unique<QApplication>(m_argc, m_argv);
    // The user's QT_QPA_PLATFORM may also name a platform without screen.
    const QString platform = QGuiApplication::platformName();
    if (!m_headless && (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))) {
        m_headless = true;
        qInstallMessageHandler(quietQtMessages);
    }
}

CConverterApp::~CConverterApp() = default;

int CConverterApp::InitInstance() {
    const ParsedCommandLine parsed = parseCommandLine(std::vector<std::string>(m_argv + 1, m_argv + m_argc));
    if (parsed.showUsage()) {
        if (m_headless) {
            PrintUsage();
        } else {
            CUsageDlg usage;
            usage.exec();
        }
        return kExitUsage;
    }

    const RunMode mode = RunModeOf(parsed.values, m_headless);
    CConverterDlg dialog(mode);
    const bool workerRuns = dialog.OnInitDialog();
    // Before a file is queued or the window shows: a polite kill must never cut a page short, and
    // whoever sees the window may already send one.
    endOnStopSignals(dialog);

    bool jobQueued = false;
    if (workerRuns && m_argc > 1) {
        const auto job = applyCommandLine(parsed.values);
        dialog.SetOutputMode(OutputMode::HtmlPages);
        if (job) {
            dialog.AddJob(*job);
            jobQueued = true;
        }
    }
    // A window nobody sees and no file to convert: nothing could ever happen.
    if ((mode.noWindow || mode.headless) && !jobQueued) {
        PrintUsage();
        return kExitUsage;
    }
    if (mode.noWindow)
        dialog.showMinimized();
    else
        dialog.show();

    return m_app->exec();
}

} // namespace quillon
