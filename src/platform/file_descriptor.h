// An open file descriptor that is closed when it goes out of scope.
#pragma once

#include <unistd.h>

namespace quillon {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Hands the descriptor over; it is no longer closed here.
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes now, so that a failed close (a write not flushed) is seen.
    bool close() { return ::close(release()) == 0; }

  private:
    int m_fd;
};

} // namespace quillon
