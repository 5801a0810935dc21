// Running a helper program (the JPEG encoder) without a window: started directly from its words,
// never through a shell, so no file name can change what is run.
#pragma once

#include <sys/types.h>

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

// A program started like RunHiddenProcess starts it (the words are taken as they are), whose end
// is awaited later: the caller goes on working while it runs. Its end is always collected, at the
// latest when the object goes.
class HiddenProcess {
  public:
    HiddenProcess() = default;
    explicit HiddenProcess(std::vector<std::string> words);
    HiddenProcess(HiddenProcess&& other) noexcept;
    HiddenProcess& operator=(HiddenProcess&& other) noexcept;
    ~HiddenProcess();

    // Waits for the program's end and gives its exit status as RunHiddenProcess does; -1 when it
    // was not started or was already waited for.
    int Wait();

  private:
    pid_t m_pid = -1;
};

} // namespace quillon
