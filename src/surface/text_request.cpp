// Preparing a text call, in the order the painting and the recording of text both rely on.
#include "surface/text_request.h"

#include "surface/font_name_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

namespace quillon {

namespace {

constexpr std::uint16_t kLigatureFi = 0xFB01;
constexpr std::size_t kMaxFontNameLength = 255;

// Punctuation and full-width forms whose vertical forms sit elsewhere in the cell.
bool movesWhenVertical(std::uint16_t unit) {
    return (unit >= 0x3001 && unit <= 0x300F) || unit == 0x30FC || unit >= 0xFF00;
}

// Truncated toward zero and kept inside the integer range, so hostile coordinates cannot overflow.
int toInt(double v) {
    return int(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}

void setFace(LogFont& logFont, const std::string& face) {
    std::memset(logFont.faceName, 0, sizeof logFont.faceName);
    std::strncpy(logFont.faceName, face.c_str(), LF_FACESIZE - 1);
}

// The faces the names of this thread's text calls mapped to since the page began. A page names
// a handful of fonts, glyph after glyph; a page that names very many starts the table afresh.
class MappedFaces {
  public:
    void map(std::string& name) {
        if (const auto known = m_faces.find(name); known != m_faces.end()) {
            name = known->second;
            return;
        }
        if (m_faces.size() >= kMaxNames)
            m_faces.clear();
        std::string fontName = name;
        GetFontNameMap().Resolve(name);
        m_faces.emplace(std::move(fontName), name);
    }
    void clear() { m_faces.clear(); }

  private:
    static constexpr std::size_t kMaxNames = 256;
    std::unordered_map<std::string, std::string> m_faces;
};

MappedFaces& mappedFaces() {
    thread_local MappedFaces faces;
    return faces;
}

} // namespace

void ForgetMappedFaces() {
    mappedFaces().clear();
}

bool PrepareText(int x, int y, const std::uint16_t* text, int length, const char* fontName, int fontWidth,
                 int fontHeight, int bold, int italic, double angle, int vertical, std::uint32_t charSet,
                 TextUse use, PreparedText& out) {
    // 1. A lone "fi" ligature becomes its two letters, which every face has.
    static const std::uint16_t fi[] = {u'f', u'i'};
    if (text && length == 1 && text[0] == kLigatureFi) {
        text = fi;
        length = 2;
    }
    // 2. An angle that is not a number cannot be drawn either.
    if (!fontName || !text || length < 1 || !std::isfinite(angle))
        return false;
    // 3. Round half up, kept as a floating-point number.
    angle = std::trunc(angle + 0.5);

    // 4. Fields not named here keep the stock font's values.
    LogFont logFont = GetStockSystemFont();
    logFont.height = fontHeight;
    logFont.width = std::abs(std::int64_t(fontHeight) - fontWidth) >= 4 ? fontWidth / 2 : 0;
    logFont.italic = std::uint8_t(italic & 0xFF);
    logFont.weight = bold != 0 ? FW_BOLD : FW_DONTCARE;
    logFont.charSet = std::uint8_t(charSet & 0xFF);

    // 5.
    std::string face(fontName, strnlen(fontName, kMaxFontNameLength));
    mappedFaces().map(face);

    // 6. Vertical text: the vertical forms of punctuation and full-width glyphs sit in another place
    // of the cell than their horizontal forms, so the start point moves.
    if (vertical != 0) {
        if (!face.empty() && face[0] == '@')
            face.erase(0, 1);
        if (movesWhenVertical(text[0])) {
            const double theta = angle * 3.1415926535 / 180;
            x = toInt(x - fontWidth * std::sin(theta));
            y = toInt(y - fontHeight * std::cos(theta));
            int a = int(std::fmod(std::trunc(angle), 360.0));
            if (a < 0)
                a += 360;
            const int dx = fontHeight / 8, dy = fontWidth / 8;
            if (a <= 45 || a > 315) {
                x = toInt(double(x) + dx);
                y = toInt(double(y) + dy);
            } else if (a <= 135) {
                x = toInt(double(x) + dx);
                y = toInt(double(y) - dy);
            } else {
                x = toInt(double(x) - dx);
                y = toInt(double(y) + dy);
            }
            face = "@" + face;
        }
    }

    // 7. Vertical faces lay their baseline downwards. Angles of more than a turn are brought into
    // one turn as a whole, so the escapement always lies in 0 to 3599.
    const double base = face.size() >= 2 && face[0] == '@' ? 2700 : 0;
    int escapement = int(std::fmod(std::trunc(angle * 10 + base + 0.5), 3600.0));
    if (escapement < 0)
        escapement += 3600;
    logFont.escapement = escapement;
    logFont.orientation = escapement;

    // 8.
    SharedFont font;
    const auto madeWith = [&](const std::string& faceName) {
        setFace(logFont, faceName);
        if (use == TextUse::Recording)
            return FontCanBeMade(logFont);
        font = CreateSharedFont(logFont);
        return font != nullptr;
    };
    if (!madeWith(face) && !madeWith(GetFontNameMap().DefaultFace()))
        return false;

    out.x = x;
    out.y = y;
    out.text.assign(text, text + length);
    out.logFont = logFont;
    out.font = std::move(font);
    return true;
}

} // namespace quillon
