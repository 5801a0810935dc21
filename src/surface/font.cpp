// Fonts: fontconfig picks the installed font for a face, weight and slant; Cairo scales it to the
// description's cell height and width and turns it by the escapement.
#include "surface/font.h"

#include "surface/font_census.h"
#include "surface/font_name_map.h"

#include "platform/usable_cores.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <system_error>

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

namespace {

// The language a character set stands for: it chooses among faces that all have a character, so
// that Han characters take the shapes of the document's language.
const char* languageOf(std::uint8_t charSet) {
    switch (charSet) {
    case 128:
        return "ja"; // Shift JIS
    case 129:
        return "ko"; // Hangul
    case 130:
        return "ko"; // Johab
    case 134:
        return "zh-cn"; // GB 2312
    case 136:
        return "zh-tw"; // Big5
    case 161:
        return "el";
    case 162:
        return "tr";
    case 163:
        return "vi";
    case 177:
        return "he";
    case 178:
        return "ar";
    case 186:
        return "lt"; // Baltic
    case 204:
        return "ru";
    case 222:
        return "th";
    case 238:
        return "pl"; // Central European
    default:
        return nullptr;
    }
}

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
    std::unique_ptr<cairo_scaled_font_t, ScaledDeleter> probe(
        cairo_scaled_font_create(face, &unit, &identity, options));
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
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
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

// Rendering without antialiasing or hinting, so that glyphs are the same wherever they are drawn.
std::unique_ptr<cairo_font_options_t, OptionsDeleter> monochromeOptions() {
    std::unique_ptr<cairo_font_options_t, OptionsDeleter> options(cairo_font_options_create());
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    return options;
}

// The Cairo face of a matched font. Faces without a bold or italic design are emboldened or
// slanted, as the system does.
std::unique_ptr<cairo_font_face_t, FaceDeleter> cairoFace(FcPattern* match, bool bold, bool italic) {
    std::unique_ptr<cairo_font_face_t, FaceDeleter> face(cairo_ft_font_face_create_for_pattern(match));
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    unsigned synthesize = 0;
    if (bold && weight < FC_WEIGHT_DEMIBOLD)
        synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (italic && slant == FC_SLANT_ROMAN)
        synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    cairo_ft_font_face_set_synthesize(face.get(), synthesize);
    return face;
}

// Scales a face of a matched font to the size and angle; false when Cairo cannot.
bool makeFace(cairo_font_face_t* face, FcPattern* match, const LogFont& logFont, double xScale, double em,
              Font::Face& out) {
    const auto options = monochromeOptions();
    const double radians = logFont.escapement * std::numbers::pi / 1800.0;
    out.along = scaledAt(face, xScale, em, radians, options.get());
    out.upright = scaledAt(face, xScale, em, radians + std::numbers::pi / 2, options.get());
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch)
        out.charset = FcCharSetCopy(charset);
    return out.along && out.upright;
}

bool makeFace(FcPattern* match, const LogFont& logFont, double xScale, double em, Font::Face& out) {
    const auto face = cairoFace(match, logFont.weight >= 600, logFont.italic != 0);
    return face && makeFace(face.get(), match, logFont, xScale, em, out);
}

void destroyFace(Font::Face& face) {
    cairo_scaled_font_destroy(face.along);
    cairo_scaled_font_destroy(face.upright);
    if (face.charset)
        FcCharSetDestroy(face.charset);
    face = {};
}

bool hasChar(const Font::Face& face, char32_t c) {
    return !face.charset || FcCharSetHasChar(face.charset, c);
}

// A font request as fontconfig is asked it. face points into the font's description.
struct FontRequest {
    const char* face;
    int weight;
    int slant;
    const char* lang; // null: the user's language

    bool bold() const { return weight == FC_WEIGHT_BOLD; }
    bool italic() const { return slant == FC_SLANT_ITALIC; }

    // Names the request, also among the matches kept between runs. Weight, slant and language hold
    // no tab, so the name tells every request apart.
    std::string key() const {
        return std::string(face) + '\t' + std::to_string(weight) + '\t' + std::to_string(slant) + '\t' +
               (lang ? lang : "");
    }
};

// logFont's faceName must end within the array.
FontRequest requestOf(const LogFont& logFont) {
    const char* face = logFont.faceName;
    if (face[0] == '@')
        ++face; // the vertical variant is the same font with some glyphs turned
    return {face, logFont.weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
            logFont.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN, languageOf(logFont.charSet)};
}

// The request completed by the font configuration, as fontconfig matches it; null when it cannot be
// made. Reads the font configuration if no one has yet.
PatternPtr completeRequest(const FontRequest& request) {
    WaitForFontConfiguration();
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return nullptr;
    if (request.face[0])
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, request.weight);
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.slant);
    FcPatternAddBool(pattern.get(), FC_ANTIALIAS, FcFalse);
    FcPatternAddBool(pattern.get(), FC_HINTING, FcFalse);
    if (request.lang)
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(request.lang));
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        return nullptr;
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

PatternPtr share(FcPattern* pattern) {
    if (pattern)
        FcPatternReference(pattern);
    return PatternPtr(pattern);
}

// What a font request resolves to: the installed face it matched, that face for Cairo (made bold or
// slanted as the request asks) and its design metrics.
struct MatchedFont {
    PatternPtr match;
    std::unique_ptr<cairo_font_face_t, FaceDeleter> face;
    FaceMetrics metrics;
};

// Matching costs fontconfig far more than drawing the glyph a font is made for, and the rasterizer
// makes one font per glyph from the same few requests: each request is matched once per process.
// Matches are also kept between runs (font_census.h): a run whose text is painted in the fonts of
// earlier runs reads no font configuration, which costs more than the rest of a short run's text.
// Fonts take their own references to the patterns, so the cache may be emptied at any time.
class MatchCache {
  public:
    // The match for the request, with references of the caller's own; nullopt when fontconfig finds
    // none.
    std::optional<MatchedFont> find(const FontRequest& request) {
        std::string key = request.key();
        std::lock_guard lock(m_lock);
        auto known = m_matches.find(key);
        if (known == m_matches.end()) {
            if (m_matches.size() >= kMaxEntries)
                m_matches.clear();
            Entry matched;
            if (!matchAsKept(key, request, matched) && !matchAnew(key, request, matched))
                return std::nullopt;
            known = m_matches.emplace(std::move(key), std::move(matched)).first;
        }
        Entry& entry = known->second;
        // The metrics open the font file, which for a large face (a CJK collection takes some
        // 5 ms) is most of the cost of the font: read once a font is made, not when it is matched.
        if (!entry.metrics)
            entry.metrics = readMetrics(entry.probe.get(), monochromeOptions().get());
        return MatchedFont{
            share(entry.match.get()),
            std::unique_ptr<cairo_font_face_t, FaceDeleter>(cairo_font_face_reference(entry.face.get())),
            *entry.metrics};
    }

    // The installed face that fontconfig prefers for c under the request, keeping its family,
    // weight and slant as far as they go; null when no installed face has c. Like matches, these
    // are kept between runs: finding one reads the whole font configuration, which for the one
    // dingbat of a small figure cost more than the rest of its picture.
    PatternPtr faceWith(const FontRequest& request, char32_t c) {
        // Face names are installed families or names from the settings, none with a tab: a
        // request's key has four fields and this one five.
        std::string key = request.key() + '\t' + std::to_string(std::uint32_t(c));
        std::lock_guard lock(m_lock);
        auto known = m_faceWith.find(key);
        if (known == m_faceWith.end()) {
            if (m_faceWith.size() >= kMaxEntries)
                m_faceWith.clear();
            PatternPtr found = keptPattern(key);
            if (!found)
                found = faceWithAnew(key, request, c);
            known = m_faceWith.emplace(std::move(key), std::move(found)).first;
        }
        return share(known->second.get());
    }

    void keep() {
        std::lock_guard lock(m_lock);
        if (m_learned.empty())
            return;
        // The file is read again: what it holds may have been matched with fonts since changed.
        const std::string file = FontFactsCacheFile(FontFacts::Matches);
        std::vector<KeptMatch> kept = keptMatches(file);
        std::erase_if(kept, [&](const KeptMatch& match) {
            return std::ranges::any_of(
                m_learned, [&](const KeptMatch& learned) { return learned.first == match.first; });
        });
        kept.insert(kept.end(), m_learned.begin(), m_learned.end());
        if (kept.size() > kMaxKept)
            kept.erase(kept.begin(), kept.end() - kMaxKept);
        std::vector<std::string> lines;
        for (const KeptMatch& match : kept) {
            lines.push_back(match.first);
            lines.push_back(match.second);
        }
        // Something was matched anew, so the configuration is read.
        StoreFontFacts(FontFacts::Matches, file, FcConfigGetCurrent(), lines);
        m_kept = std::move(kept);
        m_learned.clear();
    }

    void clear() {
        std::lock_guard lock(m_lock);
        m_matches.clear();
        m_faceWith.clear();
        m_kept.reset();
        m_learned.clear();
    }

  private:
    struct Entry {
        PatternPtr request; // as fontconfig completed it; null for a match kept from an earlier run
        PatternPtr match;
        std::unique_ptr<cairo_font_face_t, FaceDeleter> face;
        std::unique_ptr<cairo_font_face_t, FaceDeleter> probe; // neither emboldened nor slanted
        std::optional<FaceMetrics> metrics;
    };
    // A request's key and its match as fontconfig writes a pattern down.
    using KeptMatch = std::pair<std::string, std::string>;

    static constexpr std::size_t kMaxEntries = 1024;
    // The kept matches of the latest requests. A CJK face's pattern takes some 15 KB, with the list
    // of its characters.
    static constexpr std::size_t kMaxKept = 128;

    static bool makeFaces(PatternPtr match, const FontRequest& request, Entry& matched) {
        matched.probe = cairoFace(match.get(), false, false);
        matched.face = cairoFace(match.get(), request.bold(), request.italic());
        matched.match = std::move(match);
        return matched.probe && matched.face;
    }

    // The latest last.
    static std::vector<KeptMatch> keptMatches(const std::string& file) {
        std::vector<KeptMatch> kept;
        const auto lines = CachedFontFacts(FontFacts::Matches, file);
        for (std::size_t i = 0; lines && i + 1 < lines->size(); i += 2)
            kept.emplace_back((*lines)[i], (*lines)[i + 1]);
        return kept;
    }

    // The pattern kept from an earlier run under key, if any.
    PatternPtr keptPattern(const std::string& key) {
        if (!m_kept)
            m_kept = keptMatches(FontFactsCacheFile(FontFacts::Matches));
        const auto kept = std::ranges::find(*m_kept, key, &KeptMatch::first);
        if (kept == m_kept->end())
            return nullptr;
        return PatternPtr(FcNameParse(reinterpret_cast<const FcChar8*>(kept->second.c_str())));
    }

    // Notes a pattern fontconfig found, to be kept for later runs.
    void learn(const std::string& key, FcPattern* pattern) {
        std::unique_ptr<FcChar8, decltype(&FcStrFree)> written(FcNameUnparse(pattern), &FcStrFree);
        const std::string text = written ? reinterpret_cast<const char*>(written.get()) : "";
        if (!text.empty() && text.find('\n') == std::string::npos && key.find('\n') == std::string::npos)
            m_learned.emplace_back(key, text);
    }

    bool matchAsKept(const std::string& key, const FontRequest& request, Entry& matched) {
        PatternPtr match = keptPattern(key);
        return match && makeFaces(std::move(match), request, matched);
    }

    bool matchAnew(const std::string& key, const FontRequest& request, Entry& matched) {
        PatternPtr completed = completeRequest(request);
        if (!completed)
            return false;
        FcResult result;
        PatternPtr match(FcFontMatch(nullptr, completed.get(), &result));
        if (!match)
            return false;
        if (!makeFaces(std::move(match), request, matched))
            return false;
        learn(key, matched.match.get());
        matched.request = std::move(completed);
        return true;
    }

    PatternPtr faceWithAnew(const std::string& key, const FontRequest& request, char32_t c) {
        // The request as fontconfig completes it, which a match kept from an earlier run lacks.
        const auto matched = m_matches.find(request.key());
        const bool completedBefore = matched != m_matches.end() && matched->second.request;
        PatternPtr completed =
            completedBefore ? share(matched->second.request.get()) : completeRequest(request);
        if (!completed)
            return nullptr;
        if (matched != m_matches.end() && !completedBefore)
            matched->second.request = share(completed.get());
        PatternPtr pattern(FcPatternDuplicate(completed.get()));
        std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> wanted(FcCharSetCreate(), &FcCharSetDestroy);
        if (!pattern || !wanted || !FcCharSetAddChar(wanted.get(), c) ||
            !FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get()))
            return nullptr;
        FcResult result;
        PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
        FcCharSet* has = nullptr;
        if (!match || FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, c))
            return nullptr;
        learn(key, match.get());
        return match;
    }

    std::mutex m_lock;
    std::map<std::string, Entry> m_matches;
    std::map<std::string, PatternPtr> m_faceWith; // null where no installed face has the character
    // Read on the first request not matched in this process.
    std::optional<std::vector<KeptMatch>> m_kept;
    std::vector<KeptMatch> m_learned; // matched anew, not yet kept
};

MatchCache& matchCache() {
    static MatchCache cache;
    return cache;
}

} // namespace

Font::~Font() {
    for (Face& face : m_faces)
        destroyFace(face);
}

cairo_scaled_font_t* Font::GlyphFont(char32_t c, bool upright) const {
    std::size_t index = 0;
    if (!hasChar(m_faces.front(), c)) {
        if (const auto known = m_faceOf.find(c); known != m_faceOf.end()) {
            index = known->second;
        } else {
            for (std::size_t i = 1; i < m_faces.size() && index == 0; ++i)
                if (hasChar(m_faces[i], c))
                    index = i;
            if (index == 0)
                index = AddFaceFor(c);
            m_faceOf.emplace(c, index);
        }
    }
    return upright ? m_faces[index].upright : m_faces[index].along;
}

// The installed face that fontconfig prefers for c, keeping the request's family, weight and
// slant as far as they go; 0 (the matched face) when no installed face has c.
std::size_t Font::AddFaceFor(char32_t c) const {
    const PatternPtr match = matchCache().faceWith(requestOf(m_logFont), c);
    if (!match)
        return 0;
    Face face;
    if (!makeFace(match.get(), m_logFont, m_xScale, m_emSize, face)) {
        destroyFace(face);
        return 0;
    }
    m_faces.push_back(face);
    return m_faces.size() - 1;
}

namespace {

// No glyph needs to be larger than the largest bitmap; hostile sizes would only exhaust memory.
bool withinSizeLimits(const LogFont& logFont) {
    return std::abs(std::int64_t(logFont.height)) <= kMaxBitmapSide &&
           std::abs(std::int64_t(logFont.width)) <= kMaxBitmapSide;
}

} // namespace

bool FontCanBeMade(const LogFont& logFont) {
    // fontconfig serves every face by the closest installed one, so a match fails only on a machine
    // without fonts.
    return withinSizeLimits(logFont) && !InstalledFamilies().empty();
}

FontPtr CreateFontIndirect(const LogFont& logFont) {
    if (!withinSizeLimits(logFont))
        return nullptr;
    FontPtr font(new (std::nothrow) Font);
    if (!font)
        return nullptr;
    font->m_logFont = logFont;
    font->m_logFont.faceName[LF_FACESIZE - 1] = '\0';
    std::optional<MatchedFont> matched = matchCache().find(requestOf(font->m_logFont));
    if (!matched)
        return nullptr;
    const FaceMetrics& metrics = matched->metrics;
    const double cell = (metrics.cellAscent + metrics.cellDescent) / metrics.unitsPerEm; // cell per em
    double em;
    if (logFont.height > 0)
        em = logFont.height / cell;
    else if (logFont.height < 0)
        em = -double(logFont.height);
    else
        em = GetStockSystemFont().height / cell;
    font->m_xScale = logFont.width > 0 ? logFont.width * metrics.unitsPerEm / metrics.averageWidth : em;
    font->m_emSize = em;
    font->m_ascent = metrics.cellAscent * em / metrics.unitsPerEm;
    font->m_descent = metrics.cellDescent * em / metrics.unitsPerEm;

    Font::Face matchedFace;
    if (!makeFace(matched->face.get(), matched->match.get(), font->m_logFont, font->m_xScale, em,
                  matchedFace)) {
        destroyFace(matchedFace);
        return nullptr;
    }
    font->m_faces.push_back(matchedFace);
    return font;
}

namespace {

// The fonts this thread made last, the latest first.
class RecentFonts {
  public:
    SharedFont find(const LogFont& logFont) {
        const auto known = std::find_if(m_fonts.begin(), m_fonts.end(),
                                        [&](const SharedFont& font) { return font->logFont() == logFont; });
        if (known == m_fonts.end())
            return nullptr;
        std::rotate(m_fonts.begin(), known, known + 1);
        return m_fonts.front();
    }
    void add(SharedFont font) {
        if (m_fonts.size() == kKept)
            m_fonts.pop_back();
        m_fonts.insert(m_fonts.begin(), std::move(font));
    }
    void clear() { m_fonts.clear(); }

  private:
    static constexpr std::size_t kKept = 32;
    std::vector<SharedFont> m_fonts;
};

RecentFonts& recentFonts() {
    thread_local RecentFonts fonts;
    return fonts;
}

} // namespace

SharedFont CreateSharedFont(const LogFont& logFont) {
    LogFont key = logFont;
    key.faceName[LF_FACESIZE - 1] = '\0'; // as the font stores it
    if (SharedFont known = recentFonts().find(key))
        return known;
    SharedFont made = CreateFontIndirect(logFont);
    if (made)
        recentFonts().add(made);
    return made;
}

namespace {

// The reading under way, if any: requests wait for it rather than start a reading of their own.
struct AheadReading {
    std::atomic<bool> underWay{false};
    std::mutex lock;
    std::shared_future<void> reading;
};

AheadReading& aheadReading() {
    static AheadReading ahead;
    return ahead;
}

} // namespace

FontConfigurationAhead::FontConfigurationAhead() {
    AheadReading& ahead = aheadReading();
    try {
        std::packaged_task<void()> reading([] { FcInit(); });
        std::shared_future<void> done = reading.get_future().share();
        m_reader = std::thread(std::move(reading));
        MoveOffCallersCore(m_reader);
        m_reading = std::move(done);
    } catch (const std::system_error&) {
        return; // no thread to spare: the first request reads the configuration itself
    }
    std::lock_guard lock(ahead.lock);
    ahead.reading = m_reading;
    ahead.underWay.store(true, std::memory_order_release);
}

FontConfigurationAhead::~FontConfigurationAhead() {
    if (!m_reading.valid())
        return;
    m_reader.join();
    AheadReading& ahead = aheadReading();
    std::lock_guard lock(ahead.lock);
    ahead.underWay.store(false, std::memory_order_release);
    ahead.reading = {};
}

void WaitForFontConfiguration() {
    AheadReading& ahead = aheadReading();
    if (!ahead.underWay.load(std::memory_order_acquire))
        return;
    std::shared_future<void> reading;
    {
        std::lock_guard lock(ahead.lock);
        reading = ahead.reading;
    }
    if (reading.valid())
        reading.wait();
    ahead.underWay.store(false, std::memory_order_release); // read once for all
}

void KeepFontMatches() {
    matchCache().keep();
}

void ReleaseFontMatches() {
    recentFonts().clear();
    matchCache().clear();
}

} // namespace quillon
