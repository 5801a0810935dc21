// Runs the built quillon program as a user would, in a clean environment of the test's choosing.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillon::test {

struct ProgramResult {
    int exitCode = -1;  // 128 + the signal's number when a signal ended the program
    std::string errors; // what it wrote on standard error
};

// One start of the program: arguments, environment (on top of PATH and HOME only: no display),
// working folder and an optional limit on the size of the files it writes.
class ProgramRun {
  public:
    ProgramRun(std::string program, std::vector<std::string> arguments,
               std::map<std::string, std::string> environment, std::string workingFolder,
               std::optional<long> fileSizeLimit = std::nullopt);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Safe from another thread while wait() waits; does nothing once the program has been waited
    // for, when its process id may already be another's.
    void signal(int number) const;
    // True once the program has ended; does not wait.
    bool ended();
    // Waits for the program to end.
    ProgramResult wait();

  private:
    std::atomic<pid_t> m_pid = -1; // -1 once the program has been waited for
    std::optional<int> m_status;   // its wait status, until wait() reports it
    std::string m_errorsFile;
};

} // namespace quillon::test
