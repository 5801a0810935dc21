// The display fonts bound to document fonts: which document font at which size and direction
// has a display font of the engine configuration, kept for the 64 most recently used.
#pragma once

#include "raster/engine_config.h"

#include <array>
#include <optional>
#include <string_view>

namespace quillon {

// A document font (its object number and generation) at one font matrix, m11 and m12 scaled by
// the horizontal scaling. Keys match only when all six values are exactly equal.
struct DisplayFontKey {
    int num = 0;
    int gen = 0;
    double m11 = 0;
    double m12 = 0;
    double m21 = 0;
    double m22 = 0;

    friend bool operator==(const DisplayFontKey&, const DisplayFontKey&) = default;
};

// What binding needs to know of a document font.
struct DisplayFontRequest {
    DisplayFontKey key;
    bool cid = false;                           // a CID (16-bit) font
    std::optional<std::string_view> name;       // simple fonts: the name as text drawing sees it
    std::optional<std::string_view> collection; // CID fonts: the character collection
    int flags = 0;                              // the font descriptor flags
};

// A document font bound to a display font. Glyphs of a bound font are placed at rounded
// positions, those of an unbound one at truncated positions.
struct DisplayFont {
    DisplayFontKey key;
};

// The standard font that stands in for a simple font without a display font of its own, chosen by
// its fixed-pitch, serif, bold and italic flags.
const char* substituteFontName(int flags);

class DisplayFontCache {
  public:
    static constexpr int kSlots = 64;

    // The cached display font of key, moved to the front; null when key is not cached. A font used
    // again at the same matrix is found in the first slot.
    const DisplayFont* find(const DisplayFontKey& key);
    // Binds the request's font (whose key find() did not return) through the configuration's
    // display fonts and puts it at the front, dropping the least recently used when all slots are
    // taken. Null when the font binds nothing; such fonts are not kept.
    const DisplayFont* add(const DisplayFontRequest& request, const EngineConfig& config);
    // Pointers returned by find() and add() stay valid until the next call of either.

    void clear() { m_count = 0; }
    int size() const { return m_count; }
    // Most recently used first.
    const DisplayFont& at(int index) const { return m_slots[index]; }

  private:
    std::array<DisplayFont, kSlots> m_slots{};
    int m_count = 0;
};

} // namespace quillon
