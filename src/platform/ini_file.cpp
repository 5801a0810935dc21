#include "platform/ini_file.h"

#include "platform/path_split.h"
#include "platform/safe_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quillon {

namespace {

// A profile is a few kilobytes; anything far larger is not ours and is treated as absent.
constexpr std::uintmax_t kMaxIniFileSize = 16u << 20;

std::string_view trim(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return lines;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxIniFileSize)
        return lines;
    in.seekg(0);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// "[name]" gives name; other lines give nullopt.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// "key=value" gives key; comments and lines without '=' give nullopt.
std::optional<std::string_view> keyName(std::string_view line) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || trim(line).starts_with(';'))
        return std::nullopt;
    return trim(line.substr(0, eq));
}

struct Location {
    std::optional<std::size_t> section; // index of the "[section]" line
    std::size_t sectionEnd = 0;         // index after its last line
    std::optional<std::size_t> key;     // index of the "key=value" line
};

Location locate(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
    Location where;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i])) {
            if (where.section)
                break;
            if (equalsNoCase(*name, section))
                where.section = i;
            continue;
        }
        if (!where.section)
            continue;
        where.sectionEnd = i + 1;
        if (const auto name = keyName(lines[i]); name && !where.key && equalsNoCase(*name, key))
            where.key = i;
    }
    if (where.section && where.sectionEnd == 0)
        where.sectionEnd = *where.section + 1;
    return where;
}

// A line break in a value would end its line and let the rest pose as further keys or sections; a
// zero would end it early for C readers. Sections and keys must not hold the characters that end them.
bool storable(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    const auto breaksLines = [](std::string_view text) {
        return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    return !breaksLines(section) && section.find(']') == std::string_view::npos && !breaksLines(key) &&
           key.find('=') == std::string_view::npos && !(value && breaksLines(*value));
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string mapKey(std::string_view section, std::string_view key) {
    return lowerCase(section) + '\n' + lowerCase(key);
}

bool replaceFile(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    // Storing what the file already holds changes nothing: runs with the same options write nothing.
    if (fileHolds(path, text))
        return true;
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    std::string tmpl = directoryOf(path) + ".ini-XXXXXX";
    const int fd = mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    fchmod(fd, exists ? (st.st_mode & 07777) : 0600);
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // The flush keeps a crash between the write and the rename from leaving an empty file where the
    // old one was; a new file has no old content to lose, and the flush waited on the disk for
    // milliseconds at the start of every run.
    if (exists)
        ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(tmpl.c_str(), path.c_str()) == 0)
        return true;
    unlink(tmpl.c_str());
    return false;
}

} // namespace

int parseProfileInt(std::string_view text) {
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0') {
        const char prefix = static_cast<char>(text[1] | 0x20);
        base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
        if (base != 10)
            text.remove_prefix(2);
    }
    std::uint32_t value = 0; // wraps as a 32-bit register would on overflow
    for (char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            digit = static_cast<unsigned>((c | 0x20) - 'a' + 10);
        else
            break;
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    return static_cast<int>(negative ? 0u - value : value);
}

namespace {

thread_local IniWriteBatch* t_batch = nullptr;

} // namespace

IniWriteBatch::IniWriteBatch() : m_outer(t_batch) {
    if (!m_outer)
        t_batch = this;
}

IniWriteBatch::~IniWriteBatch() {
    commit();
    if (!m_outer)
        t_batch = nullptr;
}

bool IniWriteBatch::commit() {
    bool ok = true;
    for (const auto& [path, lines] : m_files)
        ok = replaceFile(path, lines) && ok;
    m_files.clear();
    return ok;
}

std::vector<std::string> IniWriteBatch::linesOf(const std::string& path) {
    if (t_batch) {
        if (const auto kept = t_batch->m_files.find(path); kept != t_batch->m_files.end())
            return kept->second;
    }
    return readLines(path);
}

bool IniWriteBatch::holds(const std::string& path) {
    return t_batch && t_batch->m_files.count(path) > 0;
}

bool IniWriteBatch::keep(const std::string& path, std::vector<std::string> lines) {
    if (!t_batch)
        return false;
    t_batch->m_files[path] = std::move(lines);
    return true;
}

IniSnapshot::IniSnapshot(const std::string& path) {
    std::optional<std::string> section;
    std::unordered_map<std::string, bool> seenSections;
    for (const auto& line : IniWriteBatch::linesOf(path)) {
        if (const auto name = sectionName(line)) {
            // Only the first section of a name counts, as only its keys are ever found.
            const bool seen = seenSections.count(lowerCase(*name)) != 0;
            seenSections[lowerCase(*name)] = true;
            section = seen ? std::nullopt : std::optional<std::string>(*name);
            continue;
        }
        const auto key = keyName(line);
        if (!section || !key)
            continue;
        std::string_view value = trim(std::string_view(line).substr(line.find('=') + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        m_values.try_emplace(mapKey(*section, *key), value);
    }
}

std::optional<std::string> IniSnapshot::find(std::string_view section, std::string_view key) const {
    const auto it = m_values.find(mapKey(section, key));
    return it == m_values.end() ? std::nullopt : std::optional<std::string>(it->second);
}

int IniSnapshot::getInt(std::string_view section, std::string_view key, int defaultValue) const {
    const auto value = find(section, key);
    return value && !value->empty() ? parseProfileInt(*value) : defaultValue;
}

std::string IniSnapshot::getString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue,
                                   std::optional<std::size_t> maxLength) const {
    std::string value = find(section, key).value_or(std::string(defaultValue));
    if (maxLength && value.size() > *maxLength)
        value.resize(*maxLength);
    return value;
}

namespace {

// What tells one state of a file from the next: every write of ours renames a new file over it
// (another inode), and an editor writing in place changes the time and usually the size.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    friend bool operator==(const FileState&, const FileState&) = default;
};

FileState stateOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return FileState{st.st_dev, st.st_ino, st.st_size,
                     std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// The files read last, parsed again only when they changed: a conversion reads a dozen keys for
// every page, and parsing the profile for each cost more than a status call.
class ReadFiles {
  public:
    std::shared_ptr<const IniSnapshot> snapshot(const std::string& path) {
        const FileState state = stateOf(path);
        std::lock_guard lock(m_lock);
        auto& entry = m_files[path];
        if (!entry.snapshot || !(entry.state == state)) {
            entry.snapshot = std::make_shared<const IniSnapshot>(path);
            entry.state = state;
        }
        return entry.snapshot;
    }

  private:
    struct Entry {
        FileState state;
        std::shared_ptr<const IniSnapshot> snapshot;
    };
    std::mutex m_lock;
    std::map<std::string, Entry> m_files;
};

std::shared_ptr<const IniSnapshot> snapshotOf(const std::string& path) {
    if (IniWriteBatch::holds(path))
        return std::make_shared<const IniSnapshot>(path);
    static ReadFiles files;
    return files.snapshot(path);
}

} // namespace

int IniFile::getInt(std::string_view section, std::string_view key, int defaultValue) const {
    return snapshotOf(m_path)->getInt(section, key, defaultValue);
}

std::string IniFile::getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                               std::optional<std::size_t> maxLength) const {
    return snapshotOf(m_path)->getString(section, key, defaultValue, maxLength);
}

bool IniFile::writeString(std::string_view section, std::string_view key,
                          std::optional<std::string_view> value) const {
    if (!storable(section, key, value))
        return false;
    auto lines = IniWriteBatch::linesOf(m_path);
    const Location where = locate(lines, section, key);
    const std::string entry = value ? std::string(key) + "=" + std::string(*value) : std::string();
    if (where.key) {
        if (value)
            lines[*where.key] = entry;
        else
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*where.key));
    } else if (!value) {
        return true;
    } else if (where.section) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(where.sectionEnd), entry);
    } else {
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
    }
    return IniWriteBatch::keep(m_path, lines) || replaceFile(m_path, lines);
}

} // namespace quillon
