// Running a helper program (the JPEG encoder) without a window: started directly from its words,
// never through a shell, so no file name can change what is run.
#pragma once

#include <string>
#include <vector>

namespace quillon {

// Runs words[0] (a path, not looked up in PATH) with the words as its arguments, in the caller's
// environment and folder, standard input from /dev/null and no descriptor but 0, 1 and 2 inherited.
// A last word ending in '&' (that character is dropped) starts the program without waiting for it;
// one ending in '|' instead has the character dropped and runs as usual. A last word that was only
// that character is left out.
// Returns the program's exit status (128 + the signal's number when a signal ended it), 0 at once
// when not waiting, -1 when there are no words or the program could not be started or waited for.
int RunHiddenProcess(std::vector<std::string> words);

// A program started as RunHiddenProcess starts it (the words taken as they are), waited for later;
// the destructor waits when Wait was not called, so that no process is left behind.
class HiddenProcess {
  public:
    explicit HiddenProcess(const std::vector<std::string>& words);
    ~HiddenProcess();
    HiddenProcess(HiddenProcess&& other) noexcept;
    HiddenProcess& operator=(HiddenProcess&&) = delete;
    HiddenProcess(const HiddenProcess&) = delete;
    HiddenProcess& operator=(const HiddenProcess&) = delete;

    // The program's exit status as RunHiddenProcess returns it; -1 when it was not started.
    int Wait();

  private:
    int m_pid = -1;
};

} // namespace quillon
