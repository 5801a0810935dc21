#include "platform/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace quillon {

namespace {

constexpr const char* kWestern = "WINDOWS-1252";

// The characters of bytes 0x80 to 0x9F in the Western code page, 0 where it defines none. Bytes
// below are ASCII, bytes above are U+00A0 to U+00FF.
constexpr char16_t kWesternHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool westernByte(char32_t c, unsigned char& byte) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = static_cast<unsigned char>(c);
        return true;
    }
    const auto* at = std::find(std::begin(kWesternHigh), std::end(kWesternHigh), c);
    if (at == std::end(kWesternHigh))
        return false;
    byte = static_cast<unsigned char>(0x80 + (at - std::begin(kWesternHigh)));
    return true;
}

char32_t westernCharacter(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWesternHigh[byte - 0x80] : byte;
}

// One iconv conversion between the code page and UTF-32LE, kept per thread and direction while the
// code page stays the same: opening a converter costs far more than converting one character. The
// Western code page, in force unless another is asked for, goes by its table: iconv would load a
// module for it, which took a millisecond of every run that wrote a character beyond ASCII.
class Converter {
  public:
    enum Direction { ToCodePage, FromCodePage };

    static Converter& forCodePage(Direction direction) {
        thread_local std::array<Converter, 2> converters{Converter(ToCodePage), Converter(FromCodePage)};
        Converter& converter = converters[direction];
        converter.follow(codePageName());
        return converter;
    }

    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    Converter(Converter&& other) noexcept
        : m_direction(other.m_direction), m_name(std::move(other.m_name)), m_western(other.m_western),
          m_cd(std::exchange(other.m_cd, invalid())) {}
    ~Converter() { close(); }

    // Converts size bytes; false (and nothing appended) when the target lacks the character or the
    // input is malformed. Code pages that hold a character back to see whether a combining mark
    // follows (the JIS X 0213 and HKSCS ones) give it out at once: each call stands alone.
    bool append(const char* bytes, std::size_t size, std::string& out) {
        if (m_western)
            return appendWestern(reinterpret_cast<const unsigned char*>(bytes), size, out);
        char buffer[32];
        char* in = const_cast<char*>(bytes);
        char* outPtr = buffer;
        std::size_t inLeft = size;
        std::size_t outLeft = sizeof buffer;
        if (m_cd == invalid() ||
            iconv(m_cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            return false;
        }
        iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        return true;
    }

    bool append(char32_t c, std::string& out) {
        const unsigned char bytes[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                        static_cast<unsigned char>(c >> 16),
                                        static_cast<unsigned char>(c >> 24)};
        return append(reinterpret_cast<const char*>(bytes), 4, out);
    }

  private:
    explicit Converter(Direction direction) : m_direction(direction) {}

    // As iconv converts between the Western code page and UTF-32LE.
    bool appendWestern(const unsigned char* bytes, std::size_t size, std::string& out) const {
        std::string converted;
        if (m_direction == FromCodePage) {
            for (std::size_t i = 0; i < size; ++i) {
                const char32_t c = westernCharacter(bytes[i]);
                if (bytes[i] != 0 && c == 0)
                    return false;
                for (int shift = 0; shift < 32; shift += 8)
                    converted += static_cast<char>(c >> shift & 0xFF);
            }
        } else {
            if (size % 4 != 0)
                return false;
            for (std::size_t i = 0; i < size; i += 4) {
                unsigned char byte = 0;
                const char32_t c = char32_t(bytes[i]) | char32_t(bytes[i + 1]) << 8 |
                                   char32_t(bytes[i + 2]) << 16 | char32_t(bytes[i + 3]) << 24;
                if (c >= 0xE0000 && c < 0xE0080)
                    continue; // a language tag, which iconv leaves out of 8-bit code pages
                if (!westernByte(c, byte))
                    return false;
                converted += static_cast<char>(byte);
            }
        }
        out += converted;
        return true;
    }

    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

    iconv_t open(const char* codePage) const {
        return m_direction == ToCodePage ? iconv_open(codePage, "UTF-32LE")
                                         : iconv_open("UTF-32LE", codePage);
    }

    void follow(const std::string& name) {
        if (name == m_name && (m_western || m_cd != invalid()))
            return;
        close();
        m_name = name;
        if (name != kWestern)
            m_cd = open(name.c_str());
        m_western = m_cd == invalid(); // an unknown name must not lose the text
    }

    void close() {
        if (m_cd != invalid())
            iconv_close(m_cd);
        m_cd = invalid();
    }

    Direction m_direction;
    std::string m_name;
    bool m_western = false;
    iconv_t m_cd = invalid();
};

// Appends c in the code page. Every code page we target keeps ASCII as it is, so the converter,
// found for the code page in force, is only asked (and only looked up) for the other characters.
void appendConverted(Converter*& converter, char32_t c, Unmappable unmappable, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    if (!converter)
        converter = &Converter::forCodePage(Converter::ToCodePage);
    if (converter->append(c, out))
        return;
    if (unmappable == Unmappable::Reference)
        appendCharacterReference(c, out);
    else
        out += '?';
}

bool knownToIconv(const std::string& name) {
    const iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

// The character at text[pos], a surrogate pair joined; an unpaired surrogate gives U+FFFD.
char32_t nextUtf16(std::u16string_view text, std::size_t& pos) {
    const char32_t c = text[pos++];
    if (c >= 0xD800 && c < 0xDC00 && pos < text.size() && text[pos] >= 0xDC00 && text[pos] < 0xE000)
        return 0x10000 + ((c - 0xD800) << 10) + (text[pos++] - 0xDC00);
    return c >= 0xD800 && c < 0xE000 ? 0xFFFD : c;
}

// "&#N;" at text[pos]: the character and the reference's length, or 0 and 0.
std::pair<char32_t, std::size_t> referenceAt(std::string_view text, std::size_t pos) {
    if (text.compare(pos, 2, "&#") != 0)
        return {0, 0};
    char32_t value = 0;
    std::size_t i = pos + 2;
    for (; i < text.size() && i < pos + 10 && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + char32_t(text[i] - '0');
    if (i == pos + 2 || i >= text.size() || text[i] != ';' || value == 0 || value > 0x10FFFF ||
        (value >= 0xD800 && value < 0xE000))
        return {0, 0};
    return {value, i + 1 - pos};
}

} // namespace

std::string codePageName() {
    const char* name = std::getenv("QUILLON_CODEPAGE");
    return name && *name ? name : kWestern;
}

std::string codePageCharset() {
    std::string name = codePageName();
    // Our own code page needs no asking; asking loads iconv's converter for it, which a page that
    // is all ASCII would never load otherwise.
    if (name == kWestern)
        return name;
    if (!knownToIconv(name))
        return "windows-1252";
    name = name.substr(0, name.find("//")); // iconv's //TRANSLIT and //IGNORE suffixes
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    // iconv's names for the Windows code pages of East Asia, which browsers know by others.
    static constexpr std::pair<std::string_view, const char*> kBrowserNames[] = {
        {"CP932", "Shift_JIS"}, {"WINDOWS-31J", "Shift_JIS"}, {"CP936", "GBK"},
        {"EUC-CN", "GBK"},      {"CP949", "EUC-KR"},          {"UHC", "EUC-KR"},
        {"CP950", "Big5"}};
    for (const auto& [iconvName, browserName] : kBrowserNames)
        if (name == iconvName)
            return browserName;
    return name;
}

std::string wideToCodePage(std::u16string_view text, Unmappable unmappable) {
    Converter* converter = nullptr;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        appendConverted(converter, nextUtf16(text, i), unmappable, out);
    return out;
}

std::string utf8ToCodePage(std::string_view text, Unmappable unmappable) {
    Converter* converter = nullptr;
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        appendConverted(converter, nextUtf8(text, pos), unmappable, out);
    return out;
}

std::string codePageToUtf8(std::string_view text) {
    Converter& converter = Converter::forCodePage(Converter::FromCodePage);
    std::string out;
    out.reserve(text.size());
    std::string unit;
    for (std::size_t pos = 0; pos < text.size();) {
        if (const auto [c, length] = referenceAt(text, pos); length != 0) {
            appendUtf8(c, out);
            pos += length;
            continue;
        }
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            out += text[pos++];
            continue;
        }
        // A character of a multi-byte code page is its lead byte and up to three more.
        std::size_t length = 1;
        for (unit.clear(); length <= 4 && pos + length <= text.size(); ++length) {
            unit.clear();
            if (converter.append(text.data() + pos, length, unit))
                break;
        }
        if (length > 4 || pos + length > text.size() || unit.empty() || unit.size() % 4 != 0) {
            appendUtf8(0xFFFD, out);
            ++pos;
            continue;
        }
        // One character of the code page may stand for a letter and its combining mark.
        for (std::size_t i = 0; i < unit.size(); i += 4) {
            const auto byte = [&](std::size_t k) {
                return char32_t(static_cast<unsigned char>(unit[i + k]));
            };
            appendUtf8(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24, out);
        }
        pos += length;
    }
    return out;
}

std::string wideToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        appendUtf8(nextUtf16(text, i), out);
    return out;
}

char32_t nextUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    const int length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return c;
}

void appendCharacterReference(char32_t c, std::string& out) {
    out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ';';
}

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace quillon
