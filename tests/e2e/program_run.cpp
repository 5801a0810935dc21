/*
 * Starts the program in a child process with the test's environment, working folder and optional
 * file size limit, then reports how it ended and what it printed. The constructor forks and execs
 * at once. signal() and ended() may be used while the program runs. wait() reaps it, turns the
 * wait status into an exit code, and reads and then deletes the output file. The destructor kills
 * and reaps a child that was never waited for.
 */
#include "e2e/program_run.h"

#include "support/test_env.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace quillon::test {

ProgramRun::ProgramRun(std::string program, std::vector<std::string> arguments,
                       std::map<std::string, std::string> environment, std::string workingFolder,
                       std::optional<long> fileSizeLimit)
    : m_errorsFile(workingFolder + "/.stderr") {
    // The sanitizers' settings go along, so the program is checked as the test itself is (with the
    // same leak suppressions for the libraries it uses).
    for (const char* name : {"PATH", "HOME", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        // Values the test passes win; an inherited value is only filled in where the test gave
        // none.
        if (const char* value = std::getenv(name); value && !environment.count(name))
            environment[name] = value;
    }
    // argv and envp are built before fork so the child needs no allocation. Their pointers point
    // into words and pairs, which stay alive until execve.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> pairs;
    for (const auto& [name, value] : environment)
        pairs.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& pair : pairs)
        envp.push_back(pair.data());
    envp.push_back(nullptr);

    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // Only calls that are safe between fork and exec.
        const int errors = ::open(m_errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Both files are opened before chdir, so a relative working folder still names the same
        // .stderr that wait() later reads from the parent's folder.
        const int input = ::open("/dev/null", O_RDONLY);
        // Exit code 126 marks a failed setup and 127 a failed execve, so the test can tell them
        // apart.
        if (errors < 0 || input < 0 || ::chdir(workingFolder.c_str()) != 0)
            ::_exit(126);
        ::dup2(errors, STDERR_FILENO);
        ::dup2(errors, STDOUT_FILENO);
        ::dup2(input, STDIN_FILENO);
        if (fileSizeLimit) {
            // Soft and hard limits are equal, so the program cannot raise its own limit. A write
            // past the limit fails or raises SIGXFSZ.
            const rlimit limit{static_cast<rlim_t>(*fileSizeLimit), static_cast<rlim_t>(*fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

ProgramRun::~ProgramRun() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void ProgramRun::signal(int number) const {
    if (const pid_t pid = m_pid; pid > 0)
        ::kill(pid, number);
}

bool ProgramRun::ended() {
    // With WNOHANG, waitpid returns 0 while the child runs. The status is kept for wait() only
    // once the child has been reaped.
    if (int status = 0; m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = status;
        m_pid = -1;
    }
    return m_pid <= 0;
}

ProgramResult ProgramRun::wait() {
    // This is skipped when ended() has already reaped the child; its status is then already in
    // m_status.
    if (int status = 0; m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid)
        m_status = status;
    m_pid = -1;
    ProgramResult result;
    if (m_status)
        result.exitCode = WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : 128 + WTERMSIG(*m_status);
    m_status.reset();
    result.errors = readFile(m_errorsFile);
    ::unlink(m_errorsFile.c_str());
    return result;
}

} // namespace quillon::test
