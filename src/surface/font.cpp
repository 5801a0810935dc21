// Fonts: fontconfig picks the installed font for a face, weight and slant; Cairo scales it to the
// description's cell height and width and turns it by the escapement.
#include "surface/font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace quillon {

LogFont GetStockSystemFont() {
    LogFont font;
    font.height = 16;
    font.width = 7;
    font.weight = FW_BOLD;
    font.charSet = ANSI_CHARSET;
    std::strcpy(font.faceName, "System");
    return font;
}

Font::~Font() {
    cairo_scaled_font_destroy(m_scaled);
    cairo_scaled_font_destroy(m_upright);
}

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct FaceDeleter {
    void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
struct ScaledDeleter {
    void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
};
struct OptionsDeleter {
    void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};

// Design metrics of a face, in font units: the cell the system sizes fonts by and the average width.
struct FaceMetrics {
    double unitsPerEm = 1000;
    double cellAscent = 800;
    double cellDescent = 200;
    double averageWidth = 500;
};

FaceMetrics readMetrics(cairo_font_face_t* face, const cairo_font_options_t* options) {
    FaceMetrics m;
    cairo_matrix_t unit, identity;
    cairo_matrix_init_scale(&unit, 1000, 1000);
    cairo_matrix_init_identity(&identity);
    std::unique_ptr<cairo_scaled_font_t, ScaledDeleter> probe(cairo_scaled_font_create(face, &unit, &identity, options));
    if (cairo_scaled_font_status(probe.get()) != CAIRO_STATUS_SUCCESS)
        return m;
    FT_Face ft = cairo_ft_scaled_font_lock_face(probe.get());
    if (!ft)
        return m;
    if (ft->units_per_EM > 0) {
        m.unitsPerEm = ft->units_per_EM;
        m.cellAscent = ft->ascender;
        m.cellDescent = -ft->descender;
        m.averageWidth = ft->units_per_EM / 2.0;
    }
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            m.cellAscent = os2->usWinAscent;
            m.cellDescent = os2->usWinDescent;
        }
        if (os2->xAvgCharWidth > 0)
            m.averageWidth = os2->xAvgCharWidth;
    }
    cairo_ft_scaled_font_unlock_face(probe.get());
    if (m.cellAscent + m.cellDescent <= 0) {
        m.cellAscent = m.unitsPerEm * 0.8;
        m.cellDescent = m.unitsPerEm * 0.2;
    }
    return m;
}

cairo_scaled_font_t* scaledAt(cairo_font_face_t* face, double xScale, double yScale, double radians,
                              const cairo_font_options_t* options) {
    // Device space has y downwards: a counter-clockwise angle turns the other way in Cairo.
    cairo_matrix_t matrix, identity;
    cairo_matrix_init_rotate(&matrix, -radians);
    cairo_matrix_scale(&matrix, xScale, yScale);
    cairo_matrix_init_identity(&identity);
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &matrix, &identity, options);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(font);
        return nullptr;
    }
    return font;
}

} // namespace

FontPtr CreateFontIndirect(const LogFont& logFont) {
    // No glyph needs to be larger than the largest bitmap; hostile sizes would only exhaust memory.
    if (std::abs(std::int64_t(logFont.height)) > kMaxBitmapSide || std::abs(std::int64_t(logFont.width)) > kMaxBitmapSide)
        return nullptr;
    FontPtr font(new (std::nothrow) Font);
    if (!font)
        return nullptr;
    font->m_logFont = logFont;
    font->m_logFont.faceName[LF_FACESIZE - 1] = '\0';
    const char* face = font->m_logFont.faceName;
    if (face[0] == '@')
        ++face; // the vertical variant is the same font with some glyphs turned

    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return nullptr;
    if (face[0])
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    const bool bold = logFont.weight >= 600;
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, logFont.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_ANTIALIAS, FcFalse);
    FcPatternAddBool(pattern.get(), FC_HINTING, FcFalse);
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        return nullptr;
    FcDefaultSubstitute(pattern.get());
    FcResult result;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match)
        return nullptr;

    std::unique_ptr<cairo_font_face_t, FaceDeleter> fontFace(cairo_ft_font_face_create_for_pattern(match.get()));
    if (cairo_font_face_status(fontFace.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Faces without a bold or italic design are emboldened or slanted, as the system does.
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
    unsigned synthesize = 0;
    if (bold && weight < FC_WEIGHT_DEMIBOLD)
        synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (logFont.italic && slant == FC_SLANT_ROMAN)
        synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    cairo_ft_font_face_set_synthesize(fontFace.get(), synthesize);

    std::unique_ptr<cairo_font_options_t, OptionsDeleter> options(cairo_font_options_create());
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);

    const FaceMetrics metrics = readMetrics(fontFace.get(), options.get());
    const double cell = (metrics.cellAscent + metrics.cellDescent) / metrics.unitsPerEm; // cell per em
    double em;
    if (logFont.height > 0)
        em = logFont.height / cell;
    else if (logFont.height < 0)
        em = -double(logFont.height);
    else
        em = GetStockSystemFont().height / cell;
    const double xScale = logFont.width > 0 ? logFont.width * metrics.unitsPerEm / metrics.averageWidth : em;

    const double radians = logFont.escapement * std::numbers::pi / 1800.0;
    font->m_scaled = scaledAt(fontFace.get(), xScale, em, radians, options.get());
    font->m_upright = scaledAt(fontFace.get(), xScale, em, radians + std::numbers::pi / 2, options.get());
    if (!font->m_scaled || !font->m_upright)
        return nullptr;
    font->m_emSize = em;
    font->m_ascent = metrics.cellAscent * em / metrics.unitsPerEm;
    font->m_descent = metrics.cellDescent * em / metrics.unitsPerEm;
    return font;
}

} // namespace quillon
