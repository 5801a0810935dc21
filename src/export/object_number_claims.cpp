#include "export/object_number_claims.h"

#include "platform/file_descriptor.h"
#include "platform/resource_limits.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

namespace quillon {

namespace {

// Whitespace as the engine's lexer and its table rebuilding see it, taken together.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '\0';
}

bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Numbers are held below this while they are read: any larger one is far past every limit.
constexpr std::int64_t kSaturated = std::int64_t(1) << 60;

std::int64_t digitsValue(std::string_view digits) {
    std::int64_t value = 0;
    for (const char c : digits)
        value = value > kSaturated / 10 ? kSaturated : std::min(value * 10 + (c - '0'), kSaturated);
    return value;
}

// Reads the engine's lexer tokens that matter here from a position on: whitespace and comments
// are skipped, integers are read, anything else ends the reading.
class Tokens {
  public:
    Tokens(std::string_view bytes, std::size_t at) : m_bytes(bytes), m_at(at) {}

    // The integer that comes next, with its sign; nothing (and the position kept) when the next
    // token is no integer, a real number for instance.
    std::optional<std::int64_t> integer() {
        skipSpace();
        std::size_t at = m_at;
        bool negative = false;
        if (at < m_bytes.size() && (m_bytes[at] == '+' || m_bytes[at] == '-'))
            negative = m_bytes[at++] == '-';
        const std::size_t digits = at;
        while (at < m_bytes.size() && isDigit(m_bytes[at]))
            ++at;
        if (at == digits || (at < m_bytes.size() && m_bytes[at] == '.'))
            return std::nullopt;
        const std::int64_t value = digitsValue(m_bytes.substr(digits, at - digits));
        m_at = at;
        return negative ? -value : value;
    }

    // Takes the single character c when it comes next.
    bool character(char c) {
        skipSpace();
        if (m_at >= m_bytes.size() || m_bytes[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    // Takes a keyword (a token of regular characters) when it comes next and is one of the given.
    bool keyword(std::string_view a, std::string_view b) {
        skipSpace();
        std::size_t end = m_at;
        while (end < m_bytes.size() && !isSpace(m_bytes[end]) && !isDelimiter(m_bytes[end]))
            ++end;
        const std::string_view word = m_bytes.substr(m_at, end - m_at);
        if (word != a && word != b)
            return false;
        m_at = end;
        return true;
    }

  private:
    void skipSpace() {
        while (m_at < m_bytes.size()) {
            if (isSpace(m_bytes[m_at])) {
                ++m_at;
            } else if (m_bytes[m_at] == '%') {
                while (m_at < m_bytes.size() && m_bytes[m_at] != '\n' && m_bytes[m_at] != '\r')
                    ++m_at;
            } else {
                return;
            }
        }
    }

    std::string_view m_bytes;
    std::size_t m_at;
};

// Where the first line break (LF or CR) lies among the first `length` bytes at p, or length when
// there is none. Whole files are searched before every opening, so eight bytes are tested at once:
// a byte equal to the one sought becomes zero, and the lowest zero byte of a word is found exactly.
std::size_t lineBreakWithin(const char* p, std::size_t length) {
    static_assert(std::endian::native == std::endian::little, "the lowest byte of a word comes first");
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = kOnes * 0x80;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= length; at += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, p + at, sizeof word);
        const std::uint64_t lineFeeds = word ^ (kOnes * '\n');
        const std::uint64_t carriageReturns = word ^ (kOnes * '\r');
        const std::uint64_t zeroBytes =
            (((lineFeeds - kOnes) & ~lineFeeds) | ((carriageReturns - kOnes) & ~carriageReturns)) & kHighBits;
        if (zeroBytes != 0)
            return at + static_cast<std::size_t>(std::countr_zero(zeroBytes)) / 8;
    }
    for (; at < length; ++at) {
        if (p[at] == '\n' || p[at] == '\r')
            return at;
    }
    return length;
}

// A file's mapped bytes read a stretch at a time, the stretches well behind let go: a file of tens
// of megabytes (a scanned book) is then never resident whole, which made its scan the largest
// memory of the whole conversion. Bytes read again after they were let go are mapped anew from the
// page cache.
class MappedStretches {
  public:
    static constexpr std::size_t kStretch = std::size_t(1) << 20;

    explicit MappedStretches(const char* bytes) : m_bytes(const_cast<char*>(bytes)) {}

    // The stretch that ends at end is read next: those before the one before it go.
    void readingUpTo(std::size_t end) {
        if (end < 3 * kStretch)
            return;
        const std::size_t to = (end - 2 * kStretch) / kStretch * kStretch;
        ::madvise(m_bytes + m_letGoTo, to - m_letGoTo, MADV_DONTNEED);
        m_letGoTo = to;
    }

  private:
    char* m_bytes; // page-aligned, as mapped
    std::size_t m_letGoTo = 0;
};

// Lines as the engine's streams read them: at most 255 bytes, ending at LF, CR or CR LF (taken
// with the line); a longer line goes on as the next one. Reading begins at the "%PDF-" header,
// where the engine's stream begins when the header is found in the first kilobyte.
class LineReader {
  public:
    static constexpr std::size_t kBufferSize = 256;

    explicit LineReader(std::string_view bytes) : m_bytes(bytes) {
        // The header's five characters must end before the last of the bytes searched.
        const std::size_t searched = std::min(bytes.size(), kHeaderSearch);
        const std::string_view head = bytes.substr(0, searched > 0 ? searched - 1 : 0);
        if (const std::size_t header = head.find("%PDF-"); header != std::string_view::npos)
            m_at = header;
    }

    // Puts the next line into buffer, ended by NUL as the engine's; at the end of the bytes the
    // buffer stays as it was and the answer is false.
    bool next(char (&buffer)[kBufferSize]) {
        if (m_at >= m_bytes.size())
            return false;
        const std::size_t window = std::min(kBufferSize - 1, m_bytes.size() - m_at);
        const std::size_t length = lineBreakWithin(m_bytes.data() + m_at, window);
        std::memcpy(buffer, m_bytes.data() + m_at, length);
        buffer[length] = '\0';
        m_at += length;
        if (length < window) { // the line ended at a line break, which is taken with it
            const bool crlf = m_bytes[m_at] == '\r' && m_at + 1 < m_bytes.size() && m_bytes[m_at + 1] == '\n';
            m_at += crlf ? 2 : 1;
        }
        return true;
    }

    // Where the next line begins.
    std::size_t position() const { return m_at; }

  private:
    // The engine looks for the header in the first 1024 bytes.
    static constexpr std::size_t kHeaderSearch = 1024;
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

// The object numbers the engine's rebuilding of a damaged cross-reference table sizes its table
// for, found the way it finds them: line by line through a buffer, an object header "N G obj" at
// the start of a line or after an "endobj", its parts on one line or on the lines after. The
// buffer's older content is read where the rebuilding reads it, so that what is found here is
// what the engine finds.
class HeaderScan {
  public:
    explicit HeaderScan(std::string_view bytes) : m_lines(bytes) {}

    // The next header's object number as the engine takes it (its C conversion); nothing at the
    // end of the bytes.
    std::optional<std::int64_t> next() {
        for (;;) {
            if (!m_inLine) {
                if (!m_lines.next(m_buffer))
                    return std::nullopt;
                m_p = m_buffer;
                while (*m_p && isLexerSpace(*m_p))
                    ++m_p;
                m_anotherRound = true;
                m_inLine = true;
            }
            char* endobj = std::strstr(m_p, "endobj");
            if (!endobj && !m_anotherRound) {
                m_inLine = false;
                continue;
            }
            if (!endobj && !isDigit(*m_p)) {
                m_inLine = false; // no header here, and no "endobj" to look behind
                continue;
            }
            m_anotherRound = endobj != nullptr;
            if (endobj)
                *endobj = '\0';
            const std::optional<std::int64_t> number = headerAt(m_p);
            if (endobj) {
                m_p = endobj + 6;
                while (*m_p && isLexerSpace(*m_p))
                    ++m_p;
            }
            if (number)
                return number;
        }
    }

    // Where the next line to be read begins.
    std::size_t position() const { return m_lines.position(); }

  private:
    static bool isLexerSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
    static bool isCSpace(char c) { return isLexerSpace(c) || c == '\v'; }

    // The number of a header that begins at p; a header cut by the end of a line goes on at the
    // start of the next one, read into the same buffer. p is left where the reading stopped, the
    // place the engine looks for the next "endobj" from.
    std::optional<std::int64_t> headerAt(char*& p) {
        if (!isDigit(*p))
            return std::nullopt;
        const std::int32_t number = cNumber(p);
        if (number <= 0)
            return std::nullopt;
        for (int part = 0; part < 2; ++part) {
            while (*p && isDigit(*p))
                ++p;
            if (*p && !isCSpace(*p))
                return std::nullopt;
            if (*p) {
                ++p;
            } else {
                m_lines.next(m_buffer);
                p = m_buffer;
            }
            while (*p && isCSpace(*p))
                ++p;
            if (part == 0 && !isDigit(*p))
                return std::nullopt;
        }
        return std::strncmp(p, "obj", 3) == 0 ? std::optional<std::int64_t>(number) : std::nullopt;
    }

    // The digits at p as the C library's atoi gives them: a long, saturated, then cut to an int.
    static std::int32_t cNumber(const char* p) {
        std::uint64_t value = 0;
        for (; isDigit(*p); ++p)
            value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(*p - '0'), LONG_MAX);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    LineReader m_lines;
    char m_buffer[LineReader::kBufferSize] = {};
    char* m_p = m_buffer;
    bool m_inLine = false;
    bool m_anotherRound = false;
};

class Claims {
  public:
    // stretches, when given, maps the bytes as they are read.
    Claims(std::string_view bytes, MappedStretches* stretches)
        : m_bytes(bytes), m_stretches(stretches), m_headers(bytes) {}

    // The three scans go through the bytes side by side, a stretch at a time: every occurrence
    // that begins in a stretch is taken before the next stretch is read.
    std::int64_t largest() {
        for (std::size_t end = 0; end < m_bytes.size();) {
            end = std::min(m_bytes.size(), end + MappedStretches::kStretch);
            if (m_stretches)
                m_stretches->readingUpTo(end);
            objectHeaders(end);
            m_nextTable = eachOccurrence(std::string_view("xref"), m_nextTable, end,
                                         [this](std::size_t at) { return crossReferenceTable(at); });
            m_nextName =
                eachOccurrence('/', m_nextName, end, [this](std::size_t at) { return namedClaim(at); });
        }
        return m_largest;
    }

  private:
    void claim(std::int64_t number) { m_largest = std::max(m_largest, number); }

    // Hands every what that begins at or after from and before end to take, which says where the
    // search goes on; returns where the search goes on after end.
    template <typename What, typename Take>
    std::size_t eachOccurrence(What what, std::size_t from, std::size_t end, Take take) const {
        std::size_t length = 1;
        if constexpr (!std::is_same_v<What, char>)
            length = what.size();
        // An occurrence that begins before end may end after it.
        const std::string_view searched = m_bytes.substr(0, end + length - 1);
        for (std::size_t at = searched.find(what, from); at != std::string_view::npos;
             at = searched.find(what, from))
            from = take(at);
        return std::max(from, end);
    }

    // "N G obj" headers, found as the engine's rebuilding finds them (see HeaderScan).
    // A header may still wait in the line read last: the last stretch goes to the end.
    void objectHeaders(std::size_t end) {
        while (end == m_bytes.size() || m_headers.position() < end) {
            const auto number = m_headers.next();
            if (!number)
                return; // the end of the bytes
            claim(*number);
        }
    }

    // "xref" and its subsections "first count", each followed by its count of entries: the table
    // is sized for first + count entries before they are read.
    std::size_t crossReferenceTable(std::size_t at) {
        if (!standsAlone(at, 4))
            return at + 4; // "startxref" is another word
        Tokens tokens(m_bytes, at + 4);
        for (;;) {
            const auto first = tokens.integer();
            const auto count = first ? tokens.integer() : std::nullopt;
            if (!count || *first < 0 || *count < 0)
                break;
            claim(*first + *count - 1);
            if (!skipEntries(tokens, *count))
                break;
        }
        return at + 4;
    }

    static bool skipEntries(Tokens& tokens, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            if (!tokens.integer() || !tokens.integer() || !tokens.keyword("n", "f"))
                return false;
        }
        return true;
    }

    // Whether the word of length letters at `at` is a token of its own.
    bool standsAlone(std::size_t at, std::size_t length) const {
        const auto apart = [&](std::size_t i) { return isSpace(m_bytes[i]) || isDelimiter(m_bytes[i]); };
        return (at == 0 || apart(at - 1)) && (at + length == m_bytes.size() || apart(at + length));
    }

    // /Size with the table's size, /Index with pairs "first count"; names may spell their letters
    // as #xx.
    std::size_t namedClaim(std::size_t at) {
        std::size_t end = at + 1;
        if (end == m_bytes.size() || (m_bytes[end] != 'S' && m_bytes[end] != 'I' && m_bytes[end] != '#'))
            return at + 1; // neither name can begin here; most names are passed over by this
        const std::string name = nameAt(end);
        if (name == "Size") {
            Tokens tokens(m_bytes, end);
            if (const auto size = tokens.integer())
                claim(*size - 1);
        } else if (name == "Index") {
            Tokens tokens(m_bytes, end);
            if (!tokens.character('['))
                return at + 1;
            for (;;) {
                const auto first = tokens.integer();
                const auto count = first ? tokens.integer() : std::nullopt;
                if (!count)
                    break;
                claim(*first + *count - 1);
            }
        }
        return at + 1;
    }

    // The name that begins at `at`, decoded; `at` ends after it. Names longer than the ones looked
    // for are cut short.
    std::string nameAt(std::size_t& at) const {
        constexpr std::size_t kLongest = 8;
        std::string name;
        while (at < m_bytes.size() && !isSpace(m_bytes[at]) && !isDelimiter(m_bytes[at]) &&
               name.size() <= kLongest) {
            if (m_bytes[at] == '#' && at + 2 < m_bytes.size() && isHex(m_bytes[at + 1]) &&
                isHex(m_bytes[at + 2])) {
                name.push_back(static_cast<char>(hexValue(m_bytes[at + 1]) * 16 + hexValue(m_bytes[at + 2])));
                at += 3;
            } else {
                name.push_back(m_bytes[at++]);
            }
        }
        return name;
    }

    static bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    static int hexValue(char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

    std::string_view m_bytes;
    MappedStretches* m_stretches;
    HeaderScan m_headers;
    std::size_t m_nextTable = 0; // where the search for "xref" goes on
    std::size_t m_nextName = 0;  // where the search for '/' goes on
    std::int64_t m_largest = -1;
};

// The bytes of a file, mapped for reading while the object lives.
class MappedFile {
  public:
    MappedFile(int fd, std::size_t size) : m_size(size) {
        void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        m_data = data == MAP_FAILED ? nullptr : static_cast<const char*>(data);
    }
    ~MappedFile() {
        if (m_data)
            ::munmap(const_cast<char*>(m_data), m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool mapped() const { return m_data != nullptr; }
    std::string_view bytes() const { return {m_data, m_size}; }

  private:
    const char* m_data;
    std::size_t m_size;
};

} // namespace

std::int64_t LargestClaimedObjectNumber(std::string_view pdfBytes) {
    return Claims(pdfBytes, nullptr).largest();
}

bool ObjectNumbersWithinLimit(const char* path) {
    const FileDescriptor fd(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_size == 0)
        return true; // nothing to claim; the engine tells what is wrong with it
    const MappedFile file(fd.get(), static_cast<std::size_t>(st.st_size));
    if (!file.mapped())
        return false;
    MappedStretches stretches(file.bytes().data());
    return Claims(file.bytes(), &stretches).largest() <= kMaxObjectNumber;
}

} // namespace quillon
