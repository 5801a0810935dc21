// Fonts made from a font description: the face is matched through fontconfig and the glyphs are
// drawn by Cairo with FreeType, at the description's cell height, width, weight, slant and angle.
#pragma once

#include "surface/gdi_types.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <future>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quillon {

inline constexpr int LF_FACESIZE = 32;

// Describes the font to make. Heights above 0 are cell heights (ascent plus descent), below 0
// character heights (the em), 0 the default size. Width 0 keeps the face's own proportions,
// otherwise it is the average character width. Angles are in tenths of a degree, counter-clockwise.
struct LogFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = FW_DONTCARE;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = ANSI_CHARSET;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    char faceName[LF_FACESIZE] = {}; // a leading '@' asks for vertical glyphs

    friend bool operator==(const LogFont&, const LogFont&) = default;
};

// The description of the stock system font, the base of every font the drawing surface makes.
LogFont GetStockSystemFont();

class Font {
  public:
    // One installed face at the font's size: along the baseline and turned upright.
    struct Face {
        cairo_scaled_font_t* along = nullptr;
        cairo_scaled_font_t* upright = nullptr;
        FcCharSet* charset = nullptr; // null: taken to have every character
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const LogFont& logFont() const { return m_logFont; }
    // Scaled to the description's size and angle; owned by the font.
    cairo_scaled_font_t* scaledFont() const { return m_faces.front().along; }
    // The font that draws character c: the matched face when it has a glyph for c, else an
    // installed face that has one (as the system links fonts for other scripts), else the matched
    // face. upright: turned back by a quarter turn, for the upright glyphs of vertical text.
    cairo_scaled_font_t* GlyphFont(char32_t c, bool upright) const;
    bool vertical() const { return m_logFont.faceName[0] == '@'; }
    double emSize() const { return m_emSize; }   // pixels per em
    double ascent() const { return m_ascent; }   // pixels above the baseline of the cell
    double descent() const { return m_descent; } // pixels below it

  private:
    friend std::unique_ptr<Font> CreateFontIndirect(const LogFont& logFont);
    Font() = default;
    std::size_t AddFaceFor(char32_t c) const;

    LogFont m_logFont;
    double m_xScale = 0;
    double m_emSize = 0;
    double m_ascent = 0;
    double m_descent = 0;
    mutable std::vector<Face> m_faces; // the matched face first, then those found for other scripts
    mutable std::unordered_map<char32_t, std::size_t> m_faceOf;
};

using FontPtr = std::unique_ptr<Font>;
using SharedFont = std::shared_ptr<Font>;

// Null when no installed font can serve the description or memory runs out. Like the system's
// font mapper, an unknown face is served by the closest installed one.
FontPtr CreateFontIndirect(const LogFont& logFont);

// Whether CreateFontIndirect finds an installed face for the description, without making the font:
// recording text needs no more, and making it opens the font file. Needs no font configuration
// when an earlier run kept the installed families (InstalledFamilies).
bool FontCanBeMade(const LogFont& logFont);

// The same font as CreateFontIndirect makes, shared with the latest requests of this thread for
// the same description: text is drawn a glyph at a time, nearly always in one of a few fonts, and
// scaling a face costs more than drawing the glyph.
SharedFont CreateSharedFont(const LogFont& logFont);

// Reads the system's font configuration (a dozen milliseconds of parsing its files) on a thread of
// its own while the caller goes on with other work, so that it is ready when the first text is
// drawn. Text calls made meanwhile wait for it (WaitForFontConfiguration); the destructor waits
// for the thread, so end the object before releasing fontconfig.
class FontConfigurationAhead {
  public:
    FontConfigurationAhead();
    ~FontConfigurationAhead();
    FontConfigurationAhead(const FontConfigurationAhead&) = delete;
    FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;

  private:
    std::shared_future<void> m_reading;
    std::thread m_reader;
};

// Returns once no FontConfigurationAhead is still reading the font configuration: two readings at
// once would each parse every file. Costs an atomic load when none is under way.
void WaitForFontConfiguration();

// Keeps the matches of this process's font requests, and the faces found for characters their
// matches lack, for the next runs when it found any that no earlier run had kept (font_census.h): a
// run that paints text in the same fonts then reads no font configuration. Call once the text is
// drawn.
void KeepFontMatches();

// Forgets the installed faces that font requests were matched to (each request is matched once per
// process) and the calling thread's shared fonts; fonts held elsewhere keep theirs. Call before
// releasing fontconfig itself.
void ReleaseFontMatches();

} // namespace quillon
