#include "raster/text_output.h"

#include "raster/device_color.h"
#include "raster/engine_params.h"
#include "raster/marked_content.h"
#include "surface/drawing_surface.h"
#include "surface/text_request.h"

#include <Error.h>
#include <goo/GooString.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace quillon {

namespace {

constexpr int kItalicFlag = 0x40;
constexpr int kBoldFlag = 0x40000;

// Room for the code units of one glyph; a ligature or an ActualText-like mapping rarely needs
// more than a handful.
constexpr int kMaxGlyphUnits = 32;

// v truncated toward zero; false when it is not a number or does not fit an int (such a glyph
// lies far off any page and is not drawn).
bool truncToInt(double v, int& out) {
    if (!(v > double(std::numeric_limits<int>::min()) - 1.0 &&
          v < double(std::numeric_limits<int>::max()) + 1.0))
        return false;
    out = static_cast<int>(v);
    return true;
}

// round(v) of the device: v + 0.5 truncated toward zero.
bool roundToInt(double v, int& out) {
    return truncToInt(v + 0.5, out);
}

// The engine's Unicode values as UTF-16 code units, values beyond the 16-bit range as surrogate
// pairs. Returns the number of units; what does not fit is left out.
int toCodeUnits(const Unicode* u, int uLen, std::array<std::uint16_t, kMaxGlyphUnits>& units) {
    int n = 0;
    for (int i = 0; u && i < uLen; ++i) {
        const Unicode c = u[i];
        if (c < 0x10000) {
            if (n + 1 > kMaxGlyphUnits)
                break;
            units[n++] = std::uint16_t(c);
        } else if (c <= 0x10FFFF) {
            if (n + 2 > kMaxGlyphUnits)
                break;
            units[n++] = std::uint16_t(0xD800 | (c - 0x10000) >> 10);
            units[n++] = std::uint16_t(0xDC00 | (c & 0x3FF));
        }
    }
    return n;
}

bool tiny(double a, double b) {
    return std::fabs(a) < 0.000001 && std::fabs(b) < 0.000001;
}

// The direction of a vector, 0 for one too short to have one.
double directionOf(double x, double y) {
    return tiny(x, y) ? 0.0 : std::atan2(y, x);
}

} // namespace

void TextOutput::startDoc(XRef* xref) {
    m_xref = xref;
    m_documentFonts.reset();
    m_fontPrograms.reset();
    m_fontPrograms.emplace(xref);
    m_documentFonts.emplace(xref);
    m_cache.clear();
    m_displayFont = nullptr;
    m_pageFacts.clear();
}

void TextOutput::startPage() {
    m_displayFont = nullptr;
    m_pageFacts.clear();
    clearMarkedContent();
    ForgetMappedFaces();
}

void TextOutput::updateFont(GfxState* state) {
    m_displayFont = nullptr;
    const std::shared_ptr<GfxFont>& font = state->getFont();
    if (!font)
        return;
    double m11, m12, m21, m22;
    state->getFontTransMat(&m11, &m12, &m21, &m22);
    const double h = state->getHorizScaling();
    const Ref id = *font->getID();
    const DisplayFontKey key{id.num, id.gen, m11 * h, m12 * h, m21, m22};
    m_displayFont = m_cache.find(key);
    if (!m_displayFont) {
        DisplayFontRequest request;
        request.key = key;
        request.cid = font->isCIDFont();
        request.flags = font->getFlags();
        if (request.cid) {
            if (const GooString* collection = static_cast<const GfxCIDFont&>(*font).getCollection())
                request.collection = collection->toStr();
        } else if (const char* name = deviceFontName(*font)) {
            request.name = name;
        }
        m_displayFont = m_cache.add(request, EngineConfiguration::current());
    }
    if (font->getType() == fontType3 && !m_type3Reported) {
        m_type3Reported = true;
        error(errUnimplemented, -1,
              "This document uses Type 3 fonts - some text may not be correctly displayed");
    }
}

void TextOutput::drawChar(GfxState* state, const Region& clip, double x, double y, double dx, double dy,
                          double originX, double originY, CharCode, int, const Unicode* u, int uLen) {
    // Invisible text (over scanned pages) and clip-only text give nothing to draw.
    if ((state->getRender() & 3) == 3)
        return;
    double x1, y1, dx1, dy1;
    state->transform(x - originX, y - originY, &x1, &y1);
    state->transformDelta(dx, dy, &dx1, &dy1);
    int ix, iy, advance;
    const bool placed =
        m_displayFont ? roundToInt(x1, ix) && roundToInt(y1, iy) : truncToInt(x1, ix) && truncToInt(y1, iy);
    if (!placed || !truncToInt(dx1, advance))
        return;
    emitGlyph(state, clip, ix, iy, advance, u, uLen);
}

const TextOutput::FontFacts& TextOutput::factsOf(const std::shared_ptr<GfxFont>& font) {
    // Text switches between a page's fonts glyph by glyph (a CJK font and a Latin one, a body font
    // and its italic); each font's facts are worked out once per page.
    for (const FontFacts& known : m_pageFacts) {
        if (known.font == font)
            return known;
    }
    if (m_pageFacts.size() >= kMaxPageFacts)
        m_pageFacts.clear();
    FontFacts& facts = m_pageFacts.emplace_back();
    facts.font = font;
    const char* name = deviceFontName(*font);
    cleanFontName(name ? name : "Courier", facts.name);
    const int flags = font->getFlags();
    facts.bold = facts.name.bold ? 1 : flags & kBoldFlag;
    facts.italic = facts.name.italic ? 1 : flags & kItalicFlag;
    facts.charSet = std::uint32_t(fontWinCharSet(m_xref, *font));
    return facts;
}

void TextOutput::emitGlyph(GfxState* state, const Region& clip, int x, int y, int dx, const Unicode* u,
                           int uLen) {
    const ColorRef fill = fillColorRef(state);
    const ColorRef stroke = strokeColorRef(state);

    // Glyphs drawn without a font in the state are set in Courier.
    static constexpr CleanFontName kNoFont{"Courier", false, false};
    const CleanFontName* name = &kNoFont;
    int bold = 0;
    int italic = 0;
    if (const std::shared_ptr<GfxFont>& font = state->getFont()) {
        const FontFacts& facts = factsOf(font);
        name = &facts.name;
        bold = facts.bold;
        italic = facts.italic;
        SetCharSet(facts.charSet);
    }

    double m11, m12, m21, m22;
    state->getFontTransMat(&m11, &m12, &m21, &m22);
    if (!std::isfinite(m11) || !std::isfinite(m12) || !std::isfinite(m21) || !std::isfinite(m22))
        return;

    // The text's x axis as seen on the page, counter-clockwise positive (device y points down).
    const double angle = tiny(m11, m12) ? 0.0 : std::atan2(-m12, m11) * 57.295779;

    // The font height is the length of the glyph space's unit y vector, taken over 1000 units.
    const float hx = float(m21 * 1000.0);
    const float hy = float(m22 * 1000.0);
    float length = tiny(hx, hy) ? 1.0f : std::sqrt(hx * hx + hy * hy);
    if (length < 1.0f)
        length = 1.0f;
    int size;
    if (!truncToInt(length / 1000.0f, size))
        return;

    // Upright text whose axes are not at a right angle (as device y points down, an unsheared
    // pair is exactly a quarter turn apart) is slanted: draw it italic.
    if (angle == 0.0 && (std::fabs(m12) >= 0.0001 || std::fabs(m21) >= 0.0001)) {
        double a1 = directionOf(m11, m12);
        const double a2 = directionOf(m21, m22);
        while (a1 < a2)
            a1 += 2 * std::numbers::pi;
        if (std::fabs(a1 - a2 - std::numbers::pi / 2) >= 0.000001)
            italic = 1;
    }

    std::array<std::uint16_t, kMaxGlyphUnits> units;
    const int length16 = toCodeUnits(u, uLen, units);

    SetClipRegion(&clip);
    DrawString(x, y, units.data(), length16, name->name, dx, size, bold, italic, fill, stroke,
               state->getRender(), angle, markedContentIsVertical() ? 1 : 0);
    SetClipRegion(nullptr);
}

} // namespace quillon
