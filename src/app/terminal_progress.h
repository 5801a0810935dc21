// The page counter and file name as one line on standard error, rewritten in place, for a run
// whose window nobody sees.
#pragma once

#include <mutex>
#include <string>

namespace quillon {

class TerminalProgress {
  public:
    // Draws only when enabled (standard error is a terminal); printLine prints in every case.
    explicit TerminalProgress(bool enabled) : m_enabled(enabled) {}

    void setFile(const std::string& path);
    void setPages(const std::string& counter);
    // Removes the line (the file is done).
    void clear();
    // Prints a whole line of its own on standard error, above the progress line.
    void printLine(const std::string& text);

  private:
    void draw();
    void erase();

    const bool m_enabled;
    std::mutex m_lock;
    std::string m_file;
    std::string m_pages;
    bool m_drawn = false;
};

} // namespace quillon
