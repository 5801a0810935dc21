/*
 * Maps a whole regular file read-only and hands out its bytes until destruction. An empty file is
 * not mapped, so data() stays null and size() zero.
 */
#include "mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillon::jpeg {

MappedFile::~MappedFile() {
    // m_size is set only after a successful mmap, so it shows whether there is a mapping to
    // release.
    if (m_size > 0)
        ::munmap(const_cast<unsigned char*>(m_data), m_size);
}

bool MappedFile::open(const std::string& path, std::string& error) {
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
        // MAP_POPULATE maps all pages in one go instead of one fault per page.
        const auto size = static_cast<std::size_t>(info.st_size);
        // The mapping stays valid after the descriptor is closed below, so no descriptor is kept
        // open.
        void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (data == MAP_FAILED) {
            error = std::strerror(errno);
            ok = false;
        } else {
            m_data = static_cast<const unsigned char*>(data);
            m_size = size;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace quillon::jpeg
