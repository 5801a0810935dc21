// The font-name map: turns the font name a PDF gives into an installed system face, through the
// name pairs of config.ini, the installed font families, a standard face for names of serif and
// typewriter type, and a default face.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace quillon {

class FontNameMap {
  public:
    // Replaces name by the face to use; always succeeds.
    void Resolve(std::string& name);
    // The face used when a resolved face cannot be made.
    const std::string& DefaultFace() const { return defaultFace; }
    // 1 when a table of pairs is loaded, 0 when config.ini switches the table off.
    int Load();

  private:
    int count = 0;
    std::vector<std::string> pdfNames; // at most 31 characters each
    std::vector<std::string> osNames;
    std::string defaultFace = "Arial";
    std::unordered_map<std::string, const char*> lookAlikes; // PDF name -> look-alike face or null
};

// The kind of type a font or face name says it is: TeX's font names by their prefixes, the others by
// the words they are made of ("LMMono10", "Noto Serif CJK JP", "Helvetica-Bold").
enum class TypeKind { Other, Serif, Sans, Typewriter };
TypeKind TypeOfFace(const std::string& name);

// The map of the calling thread, made on first use.
FontNameMap& GetFontNameMap();

// The family names of every installed font, duplicates kept, in fontconfig's order; filled once
// when fonts are found, for every thread. Reads the font configuration unless an earlier run kept
// the list and nothing it came from changed since (font_census.h).
const std::vector<std::string>& InstalledFamilies();

// True when InstalledFamilies has its list, or can take it from the kept one, without reading the
// font configuration.
bool InstalledFamiliesKnown();

} // namespace quillon
