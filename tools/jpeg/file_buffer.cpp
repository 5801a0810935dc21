/*
 * Copies a whole regular file into memory from MapHugePages, which the destructor releases with
 * munmap over m_reserved bytes. Reading stops at end of file, so size() can be smaller than the
 * size fstat reported.
 */
#include "file_buffer.h"

#include "platform/huge_pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillon::jpeg {

FileBuffer::~FileBuffer() {
    // m_data is null for an empty file or a failed mapping, and then nothing is unmapped.
    if (m_data)
        ::munmap(m_data, m_reserved);
}

bool FileBuffer::open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) {
        error = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ok = false;
    } else if (info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        m_data = static_cast<unsigned char*>(MapHugePages(size));
        // m_reserved is the length that munmap receives, which can differ from the file size.
        m_reserved = HugePageLength(size);
        if (!m_data) {
            error = std::strerror(errno);
            ok = false;
        }
        // A file that shrinks meanwhile gives what it still holds; the BMP check judges that.
        while (ok && m_size < size) {
            // read may return fewer bytes than asked, so the loop continues from m_size. EINTR
            // tries again.
            const ssize_t got = ::read(fd, m_data + m_size, size - m_size);
            if (got > 0)
                m_size += std::size_t(got);
            else if (got == 0)
                break;
            else if (errno != EINTR) {
                error = std::strerror(errno);
                ok = false;
            }
        }
    }
    ::close(fd);
    return ok;
}

} // namespace quillon::jpeg
