// INI files read and written key by key, with every write on disk at once unless a batch collects them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

// One INI file on disk. Every read sees the file as it is now (it is parsed again whenever it
// changed) and every write replaces it whole (a temporary file renamed over it), so a crash never leaves half
// a file. Sections and keys match without regard to case; a missing file, section or key gives the default.
class IniFile {
  public:
    explicit IniFile(std::string path) : m_path(std::move(path)) {}

    const std::string& path() const { return m_path; }

    // The value's leading integer: optional sign, then decimal digits or a 0x/0o/0b prefixed
    // number; text without digits gives 0 and an empty or missing value gives the default.
    int getInt(std::string_view section, std::string_view key, int defaultValue) const;

    // The value without surrounding blanks and quotes, cut to maxLength characters when that is given.
    std::string getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::optional<std::size_t> maxLength = std::nullopt) const;

    // Stores the value, or removes the key when value is nullopt. False when the file could not be
    // written, and without writing when the value holds a line break or zero (it would add lines to
    // the file), the key an '=' or the section a ']'.
    bool writeString(std::string_view section, std::string_view key,
                     std::optional<std::string_view> value) const;

  private:
    std::string m_path;
};

// The values of an INI file as they were when it was read, for callers that read many keys at once.
class IniSnapshot {
  public:
    explicit IniSnapshot(const std::string& path);

    int getInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::optional<std::size_t> maxLength = std::nullopt) const;

  private:
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    std::unordered_map<std::string, std::string> m_values; // "section\nkey" in lower case -> value
};

// While an object of this class lives, the writes of this thread to INI files are kept and every
// file written is replaced once, when the object goes: storing many keys at once then costs one
// replacement and one flush to disk instead of one per key. Reads of this thread see the kept
// writes. Within another batch, a batch adds its writes to the outer one.
class IniWriteBatch {
  public:
    IniWriteBatch();
    ~IniWriteBatch();
    IniWriteBatch(const IniWriteBatch&) = delete;
    IniWriteBatch& operator=(const IniWriteBatch&) = delete;

    // Replaces the files written so far; false when one of them could not be written.
    bool commit();

    // True when the open batch of this thread keeps writes to the file.
    static bool holds(const std::string& path);

  private:
    friend class IniFile;
    friend class IniSnapshot;
    // The file's lines as this thread sees them, the kept writes included.
    static std::vector<std::string> linesOf(const std::string& path);
    // Keeps the lines for the open batch of this thread; false when there is none.
    static bool keep(const std::string& path, std::vector<std::string> lines);

    IniWriteBatch* m_outer;
    std::map<std::string, std::vector<std::string>> m_files; // path -> lines as they will be written
};

// The integer rule of getInt on a text of its own.
int parseProfileInt(std::string_view text);

} // namespace quillon
