#include "platform/code_page.h"

#include <iconv.h>

#include <cstdlib>

namespace quillon {

namespace {

class Converter {
public:
    Converter(const std::string& to, const char* from) : m_cd(iconv_open(to.c_str(), from)) {
        if (m_cd == invalid())
            m_cd = iconv_open("WINDOWS-1252", from); // an unknown name must not lose the text
    }
    ~Converter() {
        if (m_cd != invalid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts one character given in the source encoding; '?' when the target lacks it.
    void append(const char* bytes, std::size_t size, std::string& out) {
        char buffer[16];
        char* in = const_cast<char*>(bytes);
        char* outPtr = buffer;
        std::size_t inLeft = size;
        std::size_t outLeft = sizeof buffer;
        if (m_cd == invalid() || iconv(m_cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            out += '?';
            return;
        }
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_cd;
};

void appendUtf32(Converter& converter, char32_t c, std::string& out) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                    static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
    converter.append(reinterpret_cast<const char*>(bytes), 4, out);
}

// Decodes one UTF-8 sequence at text[pos]; malformed input gives U+FFFD and moves on by one byte.
char32_t nextUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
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

} // namespace

std::string codePageName() {
    const char* name = std::getenv("QUILLON_CODEPAGE");
    return name && *name ? name : "WINDOWS-1252";
}

std::string wideToCodePage(std::u16string_view text) {
    Converter converter(codePageName(), "UTF-32LE");
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80)
            out += static_cast<char>(c); // every code page we target keeps ASCII as it is
        else
            appendUtf32(converter, c, out);
    }
    return out;
}

std::string utf8ToCodePage(std::string_view text) {
    Converter converter(codePageName(), "UTF-32LE");
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = nextUtf8(text, pos);
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            appendUtf32(converter, c, out);
    }
    return out;
}

} // namespace quillon
