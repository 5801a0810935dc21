// The engine configuration file (config.lst or pdfrc): its reader and the tables it fills.
#pragma once

#include "raster/resource_file.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

enum class DisplayFontKind { X, Type1, TrueType };

// Where glyphs of a PDF font come from when the page is drawn with system fonts.
struct DisplayFontEntry {
    DisplayFontKind kind;
    std::string pattern;  // kind X: an X font pattern with "%s" for the size; otherwise the font file
    std::string encoding; // kind X only: the name of a Unicode map
};

class EngineConfig {
  public:
    // The built-in state: X display fonts for the fourteen standard fonts, the resident Unicode maps.
    EngineConfig();

    // Reads the first configuration file that opens: the given name in the user's configuration
    // folder, then beside the program (the program folder, its Resource/ and Resource/CMap/), then
    // $HOME/pdfrc, then the program folder's pdfrc; an absolute name is taken as it is. Only
    // regular files are read. False when none opened; the built-in state then stays as it is.
    bool load(const std::string& fileName);

    // Handles one line of a configuration file; bad and unknown lines are ignored.
    void parseLine(const std::string& line);

    const DisplayFontEntry* displayFont(const std::string& fontName) const;
    const DisplayFontEntry* displayCidFont(const std::string& collection) const;
    const std::map<std::string, DisplayFontEntry>& displayFonts() const { return m_displayFonts; }

    // Look-ups of the files the configuration names, each through openResourceFile. CMap and
    // ToUnicode names holding a '/' are refused: they come from documents.
    FilePtr openCMapFile(const std::string& collection, const std::string& cMapName) const;
    FilePtr openToUnicodeFile(const std::string& name) const;
    FilePtr openCidToUnicodeFile(const std::string& collection) const;
    FilePtr openUnicodeMapFile(const std::string& encoding) const;
    bool isResidentUnicodeMap(const std::string& encoding) const;

    // Glyph name to Unicode pairs from the nameToUnicode files; 16-bit values.
    std::optional<std::uint16_t> nameToUnicode(const std::string& glyphName) const;

    const std::vector<std::string>& fontDirs() const { return m_fontDirs; }
    const std::string& textEncoding() const { return m_textEncoding; }
    const std::string& textEOL() const { return m_textEOL; }
    bool mapNumericCharNames() const { return m_mapNumericCharNames; }
    bool errQuiet() const { return m_errQuiet; }

    // Values of the commands that are kept but not used ("psFile", "urlCommand", ...).
    const std::map<std::string, std::vector<std::string>>& storedCommands() const { return m_stored; }

  private:
    void readFile(std::FILE* file);
    void readNameToUnicode(const std::string& fileName);

    std::map<std::string, DisplayFontEntry> m_displayFonts;
    std::map<std::string, DisplayFontEntry> m_displayCidFonts;
    std::map<std::string, std::uint16_t> m_nameToUnicode;
    std::map<std::string, std::string> m_cidToUnicode;
    std::map<std::string, std::string> m_unicodeMaps;
    std::multimap<std::string, std::string> m_cMapDirs;
    std::vector<std::string> m_toUnicodeDirs;
    std::vector<std::string> m_fontDirs;
    std::string m_textEncoding = "Latin1";
    std::string m_textEOL = "dos";
    bool m_mapNumericCharNames = true;
    bool m_errQuiet = false;
    std::map<std::string, std::vector<std::string>> m_stored;
};

// Splits a configuration line into tokens at blanks; a token opened by " or ' runs to the same quote.
std::vector<std::string> tokenizeConfigLine(const std::string& line);

} // namespace quillon
