// The font-name map: config.ini pairs first (exact case), then the installed families (any case)
// for the name cut at its first comma or hyphen, then the default face.
#include "surface/font_name_map.h"

#include "settings/settings.h"
#include "surface/font.h"
#include "surface/font_census.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <initializer_list>
#include <mutex>
#include <string_view>

namespace quillon {

int FontNameMap::Load() {
    if (count != 0)
        return 1;
    // Looked at anew at every call while the table is off, so a table written later is found; the
    // settings layer parses config.ini again only when it changed.
    const settings::FontNameMapping mapping = settings::readFontNameMapping();
    if (mapping.pairs.empty())
        return 0;
    defaultFace = mapping.defaultFontName;
    pdfNames.clear();
    osNames.clear();
    for (const auto& [pdf, os] : mapping.pairs) {
        pdfNames.push_back(pdf);
        osNames.push_back(os);
    }
    count = int(mapping.pairs.size());
    return 1;
}

namespace {

struct LookAlike {
    TypeKind kind = TypeKind::Other;
    bool tex = false; // Computer Modern, EC or Latin Modern, which Latin Modern matches glyph for glyph
};

std::string lowerCase(const std::string& name) {
    std::string lower;
    for (const char c : name)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// What a font name, in lower case, says of its type.
LookAlike classify(const std::string& lower) {
    const auto startsWith = [&lower](std::initializer_list<std::string_view> prefixes) {
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&lower](std::string_view p) { return lower.starts_with(p); });
    };
    const auto contains = [&lower](std::initializer_list<std::string_view> words) {
        return std::any_of(words.begin(), words.end(),
                           [&lower](std::string_view w) { return lower.find(w) != std::string::npos; });
    };
    // Computer Modern (and its Unicode version CMU), EC and Latin Modern: Latin Modern matches them.
    const bool tex = startsWith({"cm", "sfrm", "sfbx", "sfbi", "sfti", "sfsl", "sfcc", "sfrb", "sfxc", "sfss",
                                 "sfsx", "sfsi", "sftt", "sfit", "sfst", "lmroman", "lmsans", "lmmono"});
    if (startsWith({"cmtt", "cmitt", "cmsltt", "sftt", "sfit", "sfst", "lmmono"}) ||
        contains({"mono", "courier", "typewriter", "cursor", "consol"}))
        return {TypeKind::Typewriter, tex};
    // Japanese Mincho faces before the sans words: "HeiseiMin" holds "hei".
    if (contains({"mincho", "ryumin", "heiseimin", "kozmin"}))
        return {TypeKind::Serif, false};
    if (startsWith({"cmss", "sfss", "sfsx", "sfsi", "lmsans"}) ||
        contains({"sans", "heros", "adventor", "helvet", "arial", "verdana", "tahoma", "gothic", "hei",
                  "dotum", "gulim"}))
        return {TypeKind::Sans, tex};
    if (startsWith({"cmr", "cmbx", "cmb", "cmti", "cmsl", "cmmi", "cmcsc", "cmu", "sfrm", "sfbx", "sfti",
                    "sfsl", "sfcc", "sfrb", "sfxc", "lmroman"}))
        return {TypeKind::Serif, true};
    if (contains({"roman", "serif", "times", "termes", "pagella", "bonum", "schola", "palladio", "palatino",
                  "nimbusrom", "utopia", "charter", "georgia", "garamond", "century", "song", "ming",
                  "batang", "myeongjo"}))
        return {TypeKind::Serif, false};
    return {};
}

bool installed(std::string_view family) {
    const std::vector<std::string>& families = InstalledFamilies();
    return std::find(families.begin(), families.end(), family) != families.end();
}

// East Asian faces by the words of their names, each to the Noto CJK face of its script and style;
// the first word found decides ("HeiseiMin" is a Mincho face, though it holds "hei").
struct EastAsianFace {
    std::string_view word;
    const char* face;
};
constexpr EastAsianFace kEastAsianFaces[] = {
    {"mincho", "Noto Serif CJK JP"}, {"ryumin", "Noto Serif CJK JP"},    {"heiseimin", "Noto Serif CJK JP"},
    {"kozmin", "Noto Serif CJK JP"}, {"gothic", "Noto Sans CJK JP"},     {"kakugo", "Noto Sans CJK JP"},
    {"kozgo", "Noto Sans CJK JP"},   {"simsun", "Noto Serif CJK SC"},    {"song", "Noto Serif CJK SC"},
    {"kaiti", "Noto Serif CJK SC"},  {"fandolkai", "Noto Serif CJK SC"}, {"fandolfang", "Noto Serif CJK SC"},
    {"simhei", "Noto Sans CJK SC"},  {"heiti", "Noto Sans CJK SC"},      {"fandolhei", "Noto Sans CJK SC"},
    {"yahei", "Noto Sans CJK SC"},   {"ming", "Noto Serif CJK TC"},      {"kaiu", "Noto Serif CJK TC"},
    {"batang", "Noto Serif CJK KR"}, {"myeongjo", "Noto Serif CJK KR"},  {"dotum", "Noto Sans CJK KR"},
    {"gulim", "Noto Sans CJK KR"},   {"nanum", "Noto Sans CJK KR"},
};

const char* eastAsianFace(const std::string& lower) {
    for (const EastAsianFace& entry : kEastAsianFaces)
        if (lower.find(entry.word) != std::string::npos)
            return installed(entry.face) ? entry.face : nullptr;
    return nullptr;
}

// A face close to the PDF's for a name that no pair and no installed family gives: the Noto CJK face
// of an East Asian face's script and style, Latin Modern for TeX's fonts where it is installed, else the face
// every browser and fontconfig know with the metrics of the standard PDF font of that type. Null for
// sans-serif and unknown type, which take the default face.
const char* lookAlikeFace(const std::string& name) {
    const std::string lower = lowerCase(name);
    if (const char* face = eastAsianFace(lower))
        return face;
    const LookAlike look = classify(lower);
    switch (look.kind) {
    case TypeKind::Serif:
        return look.tex && installed("Latin Modern Roman") ? "Latin Modern Roman" : "Times New Roman";
    case TypeKind::Typewriter:
        return look.tex && installed("Latin Modern Mono") ? "Latin Modern Mono" : "Courier New";
    case TypeKind::Sans:
        return look.tex && installed("Latin Modern Sans") ? "Latin Modern Sans" : nullptr;
    case TypeKind::Other:
        break;
    }
    return nullptr;
}

} // namespace

TypeKind TypeOfFace(const std::string& name) {
    return classify(lowerCase(name)).kind;
}

void FontNameMap::Resolve(std::string& name) {
    Load();
    for (int i = 0; i < count; ++i) {
        if (name == pdfNames[std::size_t(i)]) {
            name = osNames[std::size_t(i)];
            return;
        }
    }
    const std::string whole = name; // "MS-Mincho" says more of its type than "MS"
    if (const std::size_t cut = name.find_first_of(",-"); cut != std::string::npos)
        name.resize(cut);
    for (const std::string& family : InstalledFamilies()) {
        if (strcasecmp(family.c_str(), name.c_str()) == 0)
            return; // the name as it stands, not the family's spelling
    }
    // Every glyph asks: the reading of a name is kept, as the installed families are.
    const auto [known, added] = lookAlikes.try_emplace(whole, nullptr);
    if (added)
        known->second = lookAlikeFace(whole);
    name = known->second ? known->second : defaultFace;
}

// Every glyph asks the map and may add to its look-alikes: each drawing thread has its own, made
// from the same settings, instead of a lock taken for every glyph.
FontNameMap& GetFontNameMap() {
    thread_local FontNameMap map;
    return map;
}

namespace {

std::vector<std::string> enumerateFamilies() {
    WaitForFontConfiguration(); // a reading started ahead is not started twice
    std::vector<std::string> families;
    FcPattern* any = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = any && objects ? FcFontList(nullptr, any, objects) : nullptr;
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
                families.emplace_back(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(fonts);
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (any)
        FcPatternDestroy(any);
    return families;
}

// Listing the installed fonts takes long, so all drawing threads share one list, and runs share
// it through the user's cache. Once it holds families it never changes again, and is read without
// the lock: recording asks for it with every text call.
class KnownFamilies {
  public:
    // The list, from the cache when that is still valid; with listFonts, from fontconfig otherwise.
    const std::vector<std::string>& get(bool listFonts) {
        if (m_filled.load(std::memory_order_acquire))
            return m_families;
        std::lock_guard guard(m_lock);
        // A machine without fonts is asked again next time.
        if (m_families.empty()) {
            if (auto cached = CachedFontFacts(FontFacts::Families, FontFactsCacheFile(FontFacts::Families)))
                m_families = std::move(*cached);
        }
        if (m_families.empty() && listFonts) {
            m_families = enumerateFamilies();
            if (!m_families.empty())
                StoreFontFacts(FontFacts::Families, FontFactsCacheFile(FontFacts::Families),
                               FcConfigGetCurrent(), m_families);
        }
        // An empty list may still be filled by another thread: callers get one that stays empty.
        static const std::vector<std::string> none;
        if (m_families.empty())
            return none;
        m_filled.store(true, std::memory_order_release);
        return m_families;
    }

  private:
    std::mutex m_lock;
    std::vector<std::string> m_families;
    std::atomic<bool> m_filled{false};
};

KnownFamilies& knownFamilies() {
    static KnownFamilies families;
    return families;
}

} // namespace

const std::vector<std::string>& InstalledFamilies() {
    return knownFamilies().get(true);
}

bool InstalledFamiliesKnown() {
    return !knownFamilies().get(false).empty();
}

} // namespace quillon
