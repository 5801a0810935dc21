/*
 * Reads and writes the converter's settings in two INI stores: the profile in the user's config
 * directory, and config.ini, whose path for reading or writing is worked out anew on each call.
 * Nothing is cached: every call opens a fresh IniFile, so each read sees the file as it stands on
 * disk. The typed keys pick their store and encode their values. Booleans go in as 0 or 1. Secret
 * texts pass through protectSecret and unprotectSecret.
 */
#include "settings/settings.h"

#include "platform/ini_file.h"
#include "platform/program_writes.h"
#include "platform/secret.h"
#include "platform/user_dirs.h"

#include <algorithm>
#include <string>

namespace quillon {

namespace {

// A new IniFile per call, so a write made by one call is seen by the next read.
IniFile profile() {
    return IniFile(profilePath());
}

// Names in the font table are fixed 32-character entries: 31 characters and the terminator.
constexpr std::size_t kFontNameSize = 32;
constexpr int kMaxFontPairs = 10000;

} // namespace

std::string profilePath() {
    return userConfigDirectory() + "/quillon.ini";
}

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) {
    return profile().getInt(section, key, defaultValue);
}

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue) {
    return profile().getString(section, key, defaultValue);
}

void WriteProfileInt(std::string_view section, std::string_view key, int value) {
    WriteProfileString(section, key, std::to_string(value));
}

// The config directory is made private to the user (0700) before the first write, which otherwise
// would have no folder to go into.
void WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
    // Failed writes are ignored, as with every settings write.
    if (makeDirectories(userConfigDirectory(), 0700))
        profile().writeString(section, key, value);
}

std::string configIniPath() {
    return editedProgramFileToRead("config.ini", userConfigDirectory());
}

std::string configIniPathToWrite() {
    return editedProgramFileToWrite("config.ini", userConfigDirectory());
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path) {
    return IniFile(path).getInt(section, key, defaultValue);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t size,
                                    const std::string& path) {
    // size counts the terminator, as a buffer size does: 32 allows at most 31 characters, and 0 is
    // passed on as 0 rather than wrapping below zero.
    return IniFile(path).getString(section, key, defaultValue, size == 0 ? 0 : size - 1);
}

void WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path) {
    IniFile(path).writeString(section, key, value);
}

namespace settings {

// Profile keys go to the profile and all others to config.ini, read from wherever configIniPath
// resolves at this moment.
int read(const IntKey& key) {
    return key.store == Store::Profile
               ? GetProfileInt(key.section, key.key, key.defaultValue)
               : GetPrivateProfileInt(key.section, key.key, key.defaultValue, configIniPath());
}

void write(const IntKey& key, int value) {
    if (key.store == Store::Profile)
        WriteProfileInt(key.section, key.key, value);
    else if (const std::string path = configIniPathToWrite(); !path.empty())
        WritePrivateProfileString(key.section, key.key, std::to_string(value), path);
}

bool read(const FlagKey& key) {
    // Any nonzero stored number reads as true, so a hand-typed 2 counts as set.
    return GetProfileInt(key.section, key.key, key.defaultValue ? 1 : 0) != 0;
}

void write(const FlagKey& key, bool value) {
    WriteProfileInt(key.section, key.key, value ? 1 : 0);
}

std::string read(const TextKey& key) {
    std::string value = GetProfileString(key.section, key.key, key.defaultValue);
    if (key.secret) {
        // A value we did not protect ourselves (typed into the file, or from before) is taken as it is.
        if (auto plain = unprotectSecret(value))
            return *plain;
    }
    return value;
}

void write(const TextKey& key, std::string_view value) {
    // Clearing a secret writes the empty text directly, so it needs no key.
    if (!key.secret || value.empty()) {
        WriteProfileString(key.section, key.key, value);
        return;
    }
    // Never fall back to storing a password in the clear: without a key the write fails.
    if (const auto protectedValue = protectSecret(value))
        WriteProfileString(key.section, key.key, *protectedValue);
}

FontNameMapping readFontNameMapping() {
    const IniFile ini(configIniPath());
    FontNameMapping mapping;
    const int count = ini.getInt("FontNameMapping", "FontCount", 0);
    // With the mapping off, defaultFontName is left empty rather than set to "Arial".
    if (count <= 0)
        return mapping;
    constexpr std::size_t maxLength = kFontNameSize - 1;
    mapping.defaultFontName = ini.getString("FontNameMapping", "DefaultFontName", "Arial", maxLength);
    // A count far beyond any real table would only fill memory with "Default" pairs.
    const int pairs = std::min(count, kMaxFontPairs);
    // Entries are numbered from 1, so the pairs run PdfFontName1/OsFontName1 up to the count. A
    // missing entry yields "Default".
    for (int n = 1; n <= pairs; ++n) {
        const std::string number = std::to_string(n);
        mapping.pairs.emplace_back(
            ini.getString("FontNameMapping", "PdfFontName" + number, "Default", maxLength),
            ini.getString("FontNameMapping", "OsFontName" + number, "Default", maxLength));
    }
    return mapping;
}

} // namespace settings
} // namespace quillon
