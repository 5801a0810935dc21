#include "platform/safe_files.h"

#include "platform/file_descriptor.h"
#include "platform/written_bytes.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace quillon {

namespace {

constexpr int kNameAttempts = 100;

// Six random letters or digits, for a temporary name nobody can guess ahead.
std::string randomSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint8_t bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Without the kernel's randomness the exclusive create below still keeps us safe.
        static std::uint32_t counter = 0;
        const std::uint32_t seed = static_cast<std::uint32_t>(getpid()) * 2654435761u + ++counter;
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<std::uint8_t>(seed >> (i * 5));
    }
    std::string suffix;
    for (const std::uint8_t byte : bytes)
        suffix += kLetters[byte % (sizeof kLetters - 1)];
    return suffix;
}

// ".name.XXXXXX" in path's folder: hidden, so that no listing of a site's files picks it up.
std::string temporaryNameFor(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + "." + randomSuffix();
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies what remains of in to out; false on a read or write error. The kernel copies from file to
// file itself: a buffer of ours would be fresh memory for the few kilobytes of a site's file.
bool copyAll(int in, std::FILE* out) {
    if (std::fflush(out) != 0)
        return false;
    const int fd = ::fileno(out);
    for (;;) {
        const ssize_t n = ::sendfile(fd, in, nullptr, std::size_t(1) << 30);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
    }
}

// A regular file opened for reading without waiting on a FIFO's writer; -1 for anything else.
int openRegular(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag only had to keep open() from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

ReplacementFile::ReplacementFile(std::string path) : m_path(std::move(path)) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = temporaryNameFor(m_path);
        // 0666 and the umask: the permissions of any new file, as writing in place would give.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        m_file = ::fdopen(fd, "wb");
        if (!m_file) {
            ::close(fd);
            ::unlink(name.c_str());
            return;
        }
        m_temporary = std::move(name);
        return;
    }
}

ReplacementFile::~ReplacementFile() {
    if (m_file)
        std::fclose(m_file);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

bool ReplacementFile::commit() {
    if (!m_file)
        return false;
    std::FILE* file = m_file;
    m_file = nullptr;
    // Asked of the file itself: the bytes may have gone out through its descriptor too.
    struct stat st {};
    const off_t size = std::fflush(file) == 0 && ::fstat(::fileno(file), &st) == 0 ? st.st_size : -1;
    const bool written = !std::ferror(file) && size >= 0;
    if (std::fclose(file) != 0 || !written || !takeWrittenBytes(static_cast<std::uint64_t>(size)) ||
        std::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        return false;
    m_temporary.clear();
    return true;
}

bool replaceFileWith(const std::string& path, std::string_view bytes) {
    ReplacementFile file(path);
    if (!file.file())
        return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file.file());
    return file.commit();
}

bool appendToFile(const std::string& path, std::string_view bytes) {
    FileDescriptor fd(
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_nlink <= 1)
        return takeWrittenBytes(bytes.size()) && writeAll(fd.get(), bytes.data(), bytes.size());

    // Another name shares this file: give ours a copy of its own before it grows.
    const FileDescriptor in(openRegular(path));
    if (in.get() < 0)
        return false;
    ReplacementFile copy(path);
    if (!copy.file() || !copyAll(in.get(), copy.file()))
        return false;
    std::fwrite(bytes.data(), 1, bytes.size(), copy.file());
    return copy.commit();
}

bool copyFileReplacing(const std::string& source, const std::string& target) {
    const FileDescriptor in(openRegular(source));
    if (in.get() < 0)
        return false;
    ReplacementFile copy(target);
    return copy.file() && copyAll(in.get(), copy.file()) && copy.commit();
}

bool fileHolds(const std::string& path, std::string_view bytes) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        std::uintmax_t(st.st_size) != bytes.size())
        return false;
    char held[8192];
    for (std::size_t done = 0;;) {
        const ssize_t n = ::read(fd.get(), held, sizeof held);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 && done == bytes.size();
        if (bytes.size() - done < std::size_t(n) ||
            bytes.compare(done, std::size_t(n), held, std::size_t(n)) != 0)
            return false;
        done += std::size_t(n);
    }
}

std::FILE* openRegularFileForReading(const std::string& path) {
    FileDescriptor fd(openRegular(path));
    if (fd.get() < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd.get(), "rb");
    if (file)
        fd.release();
    return file;
}

std::optional<std::string> readRegularFile(const std::string& path) {
    std::FILE* file = openRegularFileForReading(path);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? std::nullopt : std::optional(std::move(bytes));
}

} // namespace quillon
