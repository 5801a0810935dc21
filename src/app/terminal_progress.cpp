#include "app/terminal_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace quillon {

namespace {

int terminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

void TerminalProgress::setFile(const std::string& path) {
    std::lock_guard lock(m_lock);
    m_file = path;
    m_pages.clear();
}

void TerminalProgress::setPages(const std::string& counter) {
    std::lock_guard lock(m_lock);
    m_pages = counter;
    draw();
}

void TerminalProgress::clear() {
    std::lock_guard lock(m_lock);
    erase();
    m_file.clear();
    m_pages.clear();
}

void TerminalProgress::printLine(const std::string& text) {
    std::lock_guard lock(m_lock);
    erase();
    std::fprintf(stderr, "%s\n", text.c_str());
    if (!m_pages.empty())
        draw();
    std::fflush(stderr);
}

void TerminalProgress::draw() {
    if (!m_enabled)
        return;
    std::string line = m_pages + "  " + m_file;
    // Longer than the terminal is wide, the line would wrap and \r could no longer rewrite it:
    // the end of the path says more than its start.
    const std::size_t width = static_cast<std::size_t>(terminalWidth()) - 1;
    if (line.size() > width && width > m_pages.size() + 5)
        line = m_pages + "  ..." + m_file.substr(m_file.size() - (width - m_pages.size() - 5));
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
    m_drawn = true;
}

void TerminalProgress::erase() {
    if (!m_drawn)
        return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    m_drawn = false;
}

} // namespace quillon
