#include "file_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace quillon::jpeg {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Zeroed memory of at least size bytes, aligned to and marked for huge pages; sets reserved to the
// length mapped at the result. Null when memory runs out.
unsigned char* reserveBuffer(std::size_t size, std::size_t& reserved) {
    const std::size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* mapped =
        ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<unsigned char*>(mapped);
    auto* aligned = reinterpret_cast<unsigned char*>(
        (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) / kHugePage * kHugePage);
    if (aligned > start)
        ::munmap(start, std::size_t(aligned - start));
    if (unsigned char* end = aligned + length; end < start + length + kHugePage)
        ::munmap(end, std::size_t(start + length + kHugePage - end));
    ::madvise(aligned, length, MADV_HUGEPAGE);
    reserved = length;
    return aligned;
}

} // namespace

FileBuffer::~FileBuffer() {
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
        m_data = reserveBuffer(size, m_reserved);
        if (!m_data) {
            error = std::strerror(errno);
            ok = false;
        }
        // A file that shrinks meanwhile gives what it still holds; the BMP check judges that.
        while (ok && m_size < size) {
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
