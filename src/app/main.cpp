// quillon: converts PDF files into browsable HTML sites, with its window or unattended. A run that
// needs no window converts here, without loading any window code; otherwise the window program
// beside this one takes over the process.
#include "app/command_line.h"
#include "app/display_connection.h"
#include "app/unattended_run.h"
#include "platform/program_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The window program is one of the helper programs (libexec in an installation, beside this one in
// a build); a QUILLON_HOME that holds only files leaves the one beside this program.
std::string windowProgram() {
    if (std::string helper = quillon::helperProgramFile("quillon-window");
        ::access(helper.c_str(), X_OK) == 0)
        return helper;
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()) / "quillon-window";
}

// Ends the process once an unattended run is over. Every file of the run is closed by then; the
// destructors of static objects and the libraries' finalizers would only give memory back, which
// the end of the process does at once, and reaching their code took a millisecond or two of every
// run. Under a sanitizer the process ends the usual way: its checks run at that end.
[[noreturn]] void endUnattendedProcess(int exitCode) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    std::exit(exitCode);
#else
    std::fflush(nullptr);
    ::_exit(exitCode);
#endif
}

} // namespace

int main(int argc, char** argv) {
    using namespace quillon;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Answered before any window or setting is touched, so it works without a display too.
    if (asksForVersion(arguments)) {
        std::fputs(versionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // A file that outgrows the size limit of the process must fail its write, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    const auto job = commandLineJob(parsed.values);
    // A display that cannot be reached counts as none. Asked last, as it connects to the display:
    // a run that needs no window never waits for that.
    if (!WindowWanted(parsed, HasScreen(), job && pathExists(job->htmlPath)) || !XDisplayReachable())
        endUnattendedProcess(RunUnattended(parsed, argc > 1));
    // The same process goes on as the window program: the caller keeps its process id, signals and
    // exit code.
    const std::string program = windowProgram();
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "quillon: %s: %s\n", program.c_str(), std::strerror(errno));
    return kExitFailed;
}
