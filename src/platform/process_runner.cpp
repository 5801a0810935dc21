#include "platform/process_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

extern char** environ;

namespace quillon {

namespace {

class SpawnActions {
  public:
    SpawnActions() { m_ok = posix_spawn_file_actions_init(&m_actions) == 0; }
    ~SpawnActions() {
        if (m_ok)
            posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    // Nothing of the caller's but its standard output and error reaches the program: descriptors the
    // caller opened without close-on-exec (files being written, sockets) stay with the caller.
    bool prepare() {
        return m_ok &&
               posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
               posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1) == 0;
    }
    const posix_spawn_file_actions_t* get() const { return &m_actions; }

  private:
    posix_spawn_file_actions_t m_actions;
    bool m_ok = false;
};

int waitFor(pid_t pid) {
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done != pid)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Starts words[0] with the words as its arguments; -1 when it cannot be started.
pid_t startHidden(const std::vector<std::string>& words) {
    if (words.empty() || words.front().empty())
        return -1;
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    SpawnActions actions;
    pid_t pid = 0;
    if (!actions.prepare() || posix_spawn(&pid, argv[0], actions.get(), nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

} // namespace

HiddenProcess::HiddenProcess(const std::vector<std::string>& words) : m_pid(startHidden(words)) {}

HiddenProcess::~HiddenProcess() {
    Wait();
}

HiddenProcess::HiddenProcess(HiddenProcess&& other) noexcept : m_pid(std::exchange(other.m_pid, -1)) {}

int HiddenProcess::Wait() {
    if (m_pid < 0)
        return -1;
    return waitFor(std::exchange(m_pid, -1));
}

int RunHiddenProcess(std::vector<std::string> words) {
    if (words.empty() || words.front().empty())
        return -1;
    bool wait = true;
    std::string& last = words.back();
    if (!last.empty() && last.back() == '&') {
        last.pop_back();
        wait = false;
    } else if (!last.empty() && last.back() == '|') {
        last.pop_back(); // programs here have no window to keep hidden
    }
    if (last.empty() && words.size() > 1)
        words.pop_back();

    const pid_t pid = startHidden(words);
    if (pid < 0)
        return -1;
    if (!wait) {
        // Someone has to collect the program's exit, or it stays a zombie as long as we run.
        std::thread([pid] { waitFor(pid); }).detach();
        return 0;
    }
    return waitFor(pid);
}

} // namespace quillon
