// Mask files are made only in a folder no other user can write to, never through a symbolic link
// and never into a file that already exists: a stale file of the same name is removed first.
#include "raster/mask_files.h"

#include "platform/file_descriptor.h"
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

// Reads the stream into out, at most limit bytes; false when there were more. With stopAtEnd the
// read ends after the JPEG end-of-image marker FF D9, which entropy-coded data never holds; an
// inline image is read to there also when it does not fit, so that the content goes on after it.
bool readStream(Stream* str, bool stopAtEnd, std::uint64_t limit, std::string& out) {
    bool fits = true;
    int previous = -1;
    for (int c; (c = str->getChar()) != EOF;) {
        if (out.size() >= limit) {
            fits = false;
            if (!stopAtEnd)
                break;
        } else {
            out.push_back(char(c));
        }
        if (stopAtEnd && previous == 0xFF && c == 0xD9)
            break;
        previous = c;
    }
    return fits;
}

} // namespace

std::string defaultMaskFolderText() {
    return userCacheDirectory() + "/tmp";
}

MaskFiles::MaskFiles(std::string folderText, std::uint64_t maxBytes)
    : m_folderText(std::move(folderText)), m_maxBytes(maxBytes) {}

bool MaskFiles::full() const {
    const std::lock_guard guard(m_lock);
    return m_full;
}

std::string MaskFiles::fileName() const {
    const std::lock_guard guard(m_lock);
    return m_fileName;
}

int MaskFiles::counter() const {
    const std::lock_guard guard(m_lock);
    return m_counter;
}

// The whole write goes under the lock: the number, the bound and the kept masks are the document's.
bool MaskFiles::write(Stream* str, bool inlineImg, const Object* ref) {
    const std::lock_guard guard(m_lock);
    const bool named = ref && ref->isRef();
    if (named && m_kept.count({ref->getRefNum(), ref->getRefGen()}))
        return true;
    Stream* encoded = str->getNextStream();
    std::string bytes;
    if (encoded) {
        encoded->reset();
        const bool fits = readStream(encoded, inlineImg, m_full ? 0 : m_maxBytes - m_bytes, bytes);
        encoded->close();
        if (!fits || m_full) {
            m_full = true;
            return false;
        }
    }
    char number[16];
    std::snprintf(number, sizeof number, "-%03d.jpg", m_counter++);
    m_fileName = m_folderText + number;
    const std::string folder = folderOf(m_fileName);
    makeDirectories(folder, 0700);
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
    m_bytes += bytes.size();
    if (named)
        m_kept.insert({ref->getRefNum(), ref->getRefGen()});
    const bool written =
        writeAll(file.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return file.close() && written;
}

} // namespace quillon
