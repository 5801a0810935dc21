// Runs the built quillon program as a user would, in a clean environment of the test's choosing.
#pragma once

#include <sys/types.h>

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

    void signal(int number) const;
    // Waits for the program to end.
    ProgramResult wait();

  private:
    pid_t m_pid = -1;
    std::string m_errorsFile;
};

} // namespace quillon::test
