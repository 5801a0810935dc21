/*
 * Does the converter's group file work: it copies files that match shell patterns from one folder
 * to another, lists the files that match, and moves files into the freedesktop trash. A move to
 * the trash first reserves a name by creating its information file exclusively, then renames the
 * file into files/ under that name. If the rename fails, it removes the information file again, so
 * no entry is left without its file.
 */
#include "platform/file_operations.h"

#include "platform/safe_files.h"
#include "platform/user_dirs.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace quillon {

namespace fs = std::filesystem;

namespace {

// With flags 0, '*' and '?' also match a leading dot, so "*.gif" takes ".x.gif" as well.
bool matchesAny(const std::string& name, const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
        return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
    });
}

std::string trashDirectory() {
    // Only an absolute XDG_DATA_HOME counts; a relative or empty one falls back to HOME, and
    // without HOME the trash lies under the current folder.
    if (const char* value = std::getenv("XDG_DATA_HOME"); value && value[0] == '/')
        return std::string(value) + "/Trash";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/Trash";
}

// The Path= value of a trash information file: the absolute path with every byte outside the
// unreserved URI characters and '/' percent-encoded.
std::string encodePath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high nibble, then the low one: a space (0x20) becomes "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string deletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // "YYYY-MM-DDTHH:MM:SS" is 19 characters, well within the buffer with its terminator.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Reserves a name in the trash by creating its information file exclusively, so that two
// deletions of files with the same name never take the same slot. Returns the name, empty on failure.
std::string reserveTrashName(const std::string& infoFolder, const std::string& baseName,
                             const std::string& content) {
    // Tries baseName, then baseName.2, baseName.3 and so on up to baseName.9999, and then gives
    // up.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string name = attempt == 1 ? baseName : baseName + "." + std::to_string(attempt);
        const std::string infoPath = infoFolder + "/" + name + ".trashinfo";
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // EEXIST only means the slot is taken; any other error, such as a denied permission,
            // will not change for the next name.
            if (errno == EEXIST)
                continue;
            return {};
        }
        const bool written =
            ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        // An information file that is incomplete, or whose close failed, is removed, so the name
        // is not left reserved with broken content.
        if (::close(fd) != 0 || !written) {
            ::unlink(infoPath.c_str());
            return {};
        }
        return name;
    }
    return {};
}

// True when target already holds the bytes of the (small) support file source.
bool holdsBytesOf(const std::string& source, const std::string& target) {
    const std::optional<std::string> bytes = readRegularFile(source);
    return bytes && fileHolds(target, *bytes);
}

} // namespace

std::vector<std::string> matchingFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    std::error_code error;
    // An iteration error ends the loop, so an unreadable folder gives an empty list; typeError
    // keeps is_regular_file from throwing, and an entry whose type cannot be read is skipped.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(typeError) && fnmatch(pattern.c_str(), name.c_str(), 0) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

int copyMatchingFiles(const std::string& sourceFolder, const std::vector<std::string>& patterns,
                      const std::string& targetFolder) {
    int copied = 0;
    std::error_code error;
    for (fs::directory_iterator it(sourceFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code fileError;
        const fs::path target = fs::path(targetFolder) / it->path().filename();
        if (!it->is_regular_file(fileError) || !matchesAny(it->path().filename().string(), patterns))
            continue;
        // Converting into the same folder again finds the files there already: replacing them
        // would only free their blocks, which a disk mounted with online discard waits on. Into a
        // new folder they are copied without comparing.
        const bool targetThere = fs::exists(fs::symlink_status(target, fileError));
        // A target that is the same file reached by another path is left alone.
        if (targetThere && fs::equivalent(it->path(), target, fileError))
            continue;
        // A target that already holds the same bytes counts as copied without writing.
        if ((targetThere && holdsBytesOf(it->path().string(), target.string())) ||
            copyFileReplacing(it->path().string(), target.string()))
            ++copied;
    }
    return copied;
}

bool moveToTrash(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    // symlink_status lets a dangling symlink count as existing, so the link itself is trashed
    // rather than its target.
    if (error || !fs::exists(fs::symlink_status(absolute, error)))
        return false;
    const std::string trash = trashDirectory();
    if (!makeDirectories(trash + "/files", 0700) || !makeDirectories(trash + "/info", 0700))
        return false;
    // lexically_normal drops "." and ".." segments, so the recorded Path= restores to the real
    // location.
    const std::string content = "[Trash Info]\nPath=" + encodePath(absolute.lexically_normal().string()) +
                                "\nDeletionDate=" + deletionDate() + "\n";
    const std::string name = reserveTrashName(trash + "/info", absolute.filename().string(), content);
    if (name.empty())
        return false;
    // Fails across file systems, leaving path where it was; the reserved information file is then
    // removed.
    if (std::rename(absolute.c_str(), (trash + "/files/" + name).c_str()) != 0) {
        ::unlink((trash + "/info/" + name + ".trashinfo").c_str());
        return false;
    }
    return true;
}

int trashFiles(const std::string& folder, const std::vector<std::string>& names) {
    int moved = 0;
    for (const std::string& name : names) {
        const fs::path path = fs::path(folder) / name;
        std::error_code error;
        // Because symlink_status does not follow links, symlinks and folders are skipped, even a
        // link that points to a regular file.
        if (fs::is_regular_file(fs::symlink_status(path, error)) && moveToTrash(path.string()))
            ++moved;
    }
    return moved;
}

} // namespace quillon
