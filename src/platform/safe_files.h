// Files in folders that other people may share: nothing is written through a link planted under
// the name of a file we write, and nothing read waits on a FIFO planted under the name of a file we read.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// A new file under a hidden temporary name beside path that takes path's place when committed:
// a symbolic link (or a hard link) at path is replaced, never written through, and a reader never
// sees half a file. The file gets the permissions any new file gets. Removed unless committed.
class ReplacementFile {
  public:
    explicit ReplacementFile(std::string path);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The open file to write to; null when it could not be made. Bytes may also be written through
    // its descriptor once what was written through the file is flushed.
    std::FILE* file() const { return m_file; }

    // Closes the file and renames it over path; false when writing, closing or renaming failed or
    // the file would pass the written-bytes budget in force (written_bytes.h), and path is then as
    // it was.
    bool commit();

  private:
    std::string m_path;
    std::string m_temporary;
    std::FILE* m_file = nullptr;
};

// Replaces path with a file holding bytes, as ReplacementFile does.
bool replaceFileWith(const std::string& path, std::string_view bytes);

// Appends bytes to the regular file at path, making it when it is missing. A symbolic link at
// path is not followed (false), and a file that has other names too is first replaced by a copy
// of its own, so that only this name sees the new bytes. The bytes count against the
// written-bytes budget in force; false without writing when they would pass it.
bool appendToFile(const std::string& path, std::string_view bytes);

// Copies the regular file source to target as ReplacementFile writes. False when source is no
// regular file or the copy failed; target is then as it was.
bool copyFileReplacing(const std::string& source, const std::string& target);

// True when path is a regular file, not a link, that holds exactly bytes: writing them there again
// would change nothing.
bool fileHolds(const std::string& path, std::string_view bytes);

// Opens path for reading only when it is a regular file, without waiting: a FIFO or a device
// under a name we read must not hang the program or feed it endless bytes. Null otherwise.
std::FILE* openRegularFileForReading(const std::string& path);

// The bytes of the regular file at path, opened as openRegularFileForReading does; nullopt when it
// cannot be opened or read whole.
std::optional<std::string> readRegularFile(const std::string& path);

} // namespace quillon
