/*
 * Decides whether a document font binds to an X display font of the engine configuration, and
 * keeps bound keys in most-recently-used order. add binds through the font's own entry; for simple
 * fonts it falls back to a standard substitute picked by substituteFontName. Only X entries bind.
 * find and add both bring the used key to slot 0 by rotation, and slots from m_count on hold stale
 * keys.
 */
#include "raster/display_font_cache.h"

#include <Error.h>

#include <algorithm>
#include <string>

namespace quillon {

namespace {

constexpr int kFixedPitch = 0x1;
constexpr int kSerif = 0x2;
constexpr int kItalic = 0x40;
constexpr int kBold = 0x40000;

// Three groups of four (sans, serif, fixed); within a group, bold adds 2 and italic adds 1.
constexpr const char* kSubstitutes[] = {
    "Helvetica",   "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Italic",      "Times-Bold",     "Times-BoldItalic",
    "Courier",     "Courier-Oblique",   "Courier-Bold",   "Courier-BoldOblique",
};

// Only X display fonts are drawn with system fonts; Type 1 and TrueType entries name font files
// for the engine's own rasterizer, which this device does not use.
bool bindsEntry(const DisplayFontEntry& entry) {
    if (entry.kind == DisplayFontKind::TrueType) {
        // A TrueType entry logs these two errors and still does not bind.
        error(errConfig, -1, "Config file specifies a TrueType font,");
        error(errConfig, -1, "but pdf was not built with FreeType support");
    }
    return entry.kind == DisplayFontKind::X;
}

bool bindsSimpleFont(const DisplayFontRequest& request, const EngineConfig& config) {
    // An unnamed request uses an empty name, which appears only in the error message.
    const std::string name(request.name.value_or(std::string_view()));
    if (request.name) {
        if (const DisplayFontEntry* entry = config.displayFont(name); entry && bindsEntry(*entry))
            return true;
    }
    // Reached also when the named entry exists but is not an X font.
    const DisplayFontEntry* substitute = config.displayFont(substituteFontName(request.flags));
    if (substitute && bindsEntry(*substitute))
        return true;
    error(errConfig, -1, "Couldn't find a font for '{0:s}'", name.c_str());
    return false;
}

bool bindsCidFont(const DisplayFontRequest& request, const EngineConfig& config) {
    // A missing collection or entry fails without a message; only a non-X entry logs one.
    if (!request.collection)
        return false;
    const std::string collection(*request.collection);
    const DisplayFontEntry* entry = config.displayCidFont(collection);
    if (!entry)
        return false;
    if (bindsEntry(*entry))
        return true;
    error(errConfig, -1, "Couldn't find a font for the '{0:s}' character collection", collection.c_str());
    return false;
}

} // namespace

const char* substituteFontName(int flags) {
    // Fixed pitch wins over serif. Flags 0x40042 (serif, italic, bold) give 4 + 2 + 1 = 7,
    // Times-BoldItalic.
    int index = (flags & kFixedPitch) ? 8 : (flags & kSerif) ? 4 : 0;
    if (flags & kBold)
        index += 2;
    if (flags & kItalic)
        index += 1;
    return kSubstitutes[index];
}

const DisplayFont* DisplayFontCache::find(const DisplayFontKey& key) {
    if (m_count > 0 && m_slots[0].key == key)
        return &m_slots[0];
    for (int i = 1; i < m_count; ++i) {
        if (m_slots[i].key == key) {
            // Moves slot i to slot 0 and shifts slots 0 to i-1 back by one, keeping the rest in
            // recency order.
            std::rotate(m_slots.begin(), m_slots.begin() + i, m_slots.begin() + i + 1);
            return &m_slots[0];
        }
    }
    return nullptr;
}

const DisplayFont* DisplayFontCache::add(const DisplayFontRequest& request, const EngineConfig& config) {
    if (!(request.cid ? bindsCidFont(request, config) : bindsSimpleFont(request, config)))
        return nullptr;
    // With 3 used, m_count becomes 4 and the unused slot 3 rotates to the front. When all 64 are
    // used, the last slot, the least recently used, rotates to the front and is overwritten.
    m_count = std::min(m_count + 1, kSlots);
    std::rotate(m_slots.begin(), m_slots.begin() + m_count - 1, m_slots.begin() + m_count);
    m_slots[0] = DisplayFont{request.key};
    return &m_slots[0];
}

} // namespace quillon
