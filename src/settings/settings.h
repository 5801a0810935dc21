// Every stored setting of the converter: where it lives, its key, its type and its default.
//
// There is no settings object in memory. Each caller reads the value it needs at the moment it
// needs it and writes changes back at once, so a change takes effect with the next file converted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// ---- the two stores ---------------------------------------------------------------------------

// The application profile: $XDG_CONFIG_HOME/quillon/quillon.ini, made by the first write.
std::string profilePath();
int GetProfileInt(std::string_view section, std::string_view key, int defaultValue);
std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue = {});
void WriteProfileInt(std::string_view section, std::string_view key, int value);
void WriteProfileString(std::string_view section, std::string_view key, std::string_view value);

// config.ini beside the program, or the user's copy of it when the program folder is read-only (an
// installed program); the path is built anew on every use.
std::string configIniPath();
// Where a change of config.ini goes: the same file, or in a read-only program folder the user's copy,
// made from the program's file before its first change. Empty when it cannot be written.
std::string configIniPathToWrite();
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path);
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t size, const std::string& path);
void WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path);

// ---- the keys ----------------------------------------------------------------------------------

namespace settings {

enum class Store { Profile, ConfigIni };

// A number (or a colour reference, red in bits 0-7, green 8-15, blue 16-23).
struct IntKey {
    Store store;
    const char* section;
    const char* key;
    int defaultValue;
};

// A value stored as 0 or 1.
struct FlagKey {
    const char* section;
    const char* key;
    bool defaultValue;
};

// A text. Secret texts are stored in protected form and read back plain.
struct TextKey {
    const char* section;
    const char* key;
    const char* defaultValue;
    bool secret = false;
};

inline constexpr IntKey Zoom{Store::Profile, "ZoomRatio", "Zoom", 100};
inline constexpr IntKey PageRangeType{Store::Profile, "PageRangeType", "Type", 0}; // 0 all pages, 1 From..To
inline constexpr IntKey PageFrom{Store::Profile, "PageRange", "From", 1};
inline constexpr IntKey PageTo{Store::Profile, "PageRange", "To", 100000}; // 100000: the end of the document
inline constexpr FlagKey Preview{"Preview", "Flag", false};
inline constexpr FlagKey GenerateInOneHtmlPage{"GenerateInOneHTMLPage", "Flag", false};
inline constexpr FlagKey RemovePics{"m_bRemovePics", "Flag", false};
inline constexpr FlagKey WindowsTopMost{"WindowsTopMost", "Flag", false};
inline constexpr IntKey ConvertType{Store::Profile, "m_convertType", "type",
                                    0}; // 0 HTML pages, 1 bitmap files
inline constexpr TextKey LastOpenPath{"FilePath", "LastOpenPath", "/"};
inline constexpr TextKey HtmSaveDefaultDirectory{"htmSaveDefaultDirectory", "Path", ""};
inline constexpr FlagKey CheckSpaces{"Quilldoc", "CheckSpaces", true};
// Each line of page text is fitted to the width the PDF gives it, whatever face the browser uses.
inline constexpr FlagKey FitTextWidth{"Quilldoc", "FitTextWidth", true};
inline constexpr IntKey PageTitleType{Store::Profile, "CHTMLPage", "m_iPageTitle",
                                      0}; // 0 file name, 1 PageTitle
inline constexpr TextKey PageTitle{"CHTMLPage", "m_szPageTitle", ""};
inline constexpr IntKey BackgroundColor{Store::Profile, "CHTMLPage", "m_clBackground", 16777215};
inline constexpr TextKey PageKeywords{"CHTMLPage", "m_szPageKeywords", ""};
inline constexpr FlagKey HomepageUrlEnabled{"CHTMLPage", "m_bHomepageURL", false};
// The site writer reads a missing address as empty; the settings page offers ProductHomepage instead.
inline constexpr TextKey HomepageUrl{"CHTMLPage", "m_strHomepageURL", ""};
inline constexpr const char* ProductHomepage = "https://quillon.example.org/";
inline constexpr FlagKey EnableLinks{"CHyperlinks", "m_bEnableLinks", true};
inline constexpr TextKey UserPassword{"CPDFPassword", "m_szUserPassword", "", true};
inline constexpr TextKey OwnerPassword{"CPDFPassword", "m_szOwnerPassword", "", true};
inline constexpr IntKey JpgQuality{Store::Profile, "CRasterImage", "m_iJPGQuality", 75};
inline constexpr FlagKey Grayscale{"CRasterImage", "m_bGrayscale", false};
inline constexpr IntKey CharSpaces{Store::ConfigIni, "Quilldoc", "CharSpaces", 50};

int read(const IntKey& key);
void write(const IntKey& key, int value);
bool read(const FlagKey& key);
void write(const FlagKey& key, bool value);
std::string read(const TextKey& key);
void write(const TextKey& key, std::string_view value);

// The "FontNameMapping" section of config.ini. Empty pairs when the mapping is off (FontCount 0).
struct FontNameMapping {
    std::string defaultFontName;                            // at most 31 characters
    std::vector<std::pair<std::string, std::string>> pairs; // PDF name, system name; 31 characters each
};
FontNameMapping readFontNameMapping();

} // namespace settings
} // namespace quillon
