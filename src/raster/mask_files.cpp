// Mask files are made only in a folder no other user can write to, never through a symbolic link
// and never into a file that already exists: a stale file of the same name is removed first.
#include "raster/mask_files.h"

#include "platform/user_dirs.h"

#include <Error.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace quillon {

namespace {

// The folder exists, is ours and is no link, and nobody else may create entries in it.
bool isPrivateFolder(const std::string& folder) {
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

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
    // Closes now, so that a failed flush is seen.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

  private:
    int m_fd;
};

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Copies the stream to fd. With stopAtEnd the copy ends after the JPEG end-of-image marker
// FF D9, which entropy-coded data never holds.
bool copyStream(Stream* str, int fd, bool stopAtEnd) {
    unsigned char buffer[8192];
    std::size_t used = 0;
    int previous = -1;
    for (int c; (c = str->getChar()) != EOF;) {
        buffer[used++] = std::uint8_t(c);
        if (used == sizeof buffer) {
            if (!writeAll(fd, buffer, used))
                return false;
            used = 0;
        }
        if (stopAtEnd && previous == 0xFF && c == 0xD9)
            break;
        previous = c;
    }
    return writeAll(fd, buffer, used);
}

} // namespace

std::string defaultMaskFolderText() {
    return userCacheDirectory() + "/tmp";
}

MaskFiles::MaskFiles(std::string folderText) : m_folderText(std::move(folderText)) {}

bool MaskFiles::write(Stream* str, bool inlineImg) {
    char number[16];
    std::snprintf(number, sizeof number, "-%03d.jpg", m_counter++);
    m_fileName = m_folderText + number;
    const std::string folder = folderOf(m_fileName);
    makeDirectories(folder, 0700);
    Stream* encoded = str->getNextStream();
    if (!encoded || !isPrivateFolder(folder) || (::unlink(m_fileName.c_str()) != 0 && errno != ENOENT)) {
        error(errIO, -1, "Couldn't open image file '{0:s}'", m_fileName.c_str());
        return false;
    }
    FileDescriptor file(
        ::open(m_fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        error(errIO, -1, "Couldn't open image file '{0:s}'", m_fileName.c_str());
        return false;
    }
    encoded->reset();
    const bool copied = copyStream(encoded, file.get(), inlineImg);
    encoded->close();
    return file.close() && copied;
}

} // namespace quillon
