/*
 * Fills lookup tables from an engine configuration file and answers the raster code's questions
 * about fonts, Unicode maps and resource files. The constructor seeds X display fonts for the
 * standard fonts. load() opens the first candidate file that opens as a regular file, and
 * readFile() passes each piece of it to parseLine(). parseLine() tokenizes the piece and stores it
 * by command, so a later line for the same key replaces an earlier one. The open*File look-ups go
 * through openResourceFile, and CMap and ToUnicode names that come from documents must be plain
 * file names.
 */
#include "raster/engine_config.h"

#include "platform/program_dir.h"
#include "platform/safe_files.h"
#include "platform/user_dirs.h"

#include <cstdlib>
#include <set>

namespace quillon {

namespace {

// Lines are read in pieces of at most this many characters; each piece counts as a line.
constexpr int kLinePiece = 510;
// Lines of a nameToUnicode file.
constexpr int kNameToUnicodeLine = 255;

// isResidentUnicodeMap matches these names exactly and case-sensitively, so "latin1" is not
// resident.
constexpr const char* kResidentUnicodeMaps[] = {"Latin1", "ASCII7", "Symbol", "ZapfDingbats", "UTF-8"};

// One built-in X display font: the PDF font name, an X pattern whose "%s" takes the size, and the
// name of its Unicode map.
struct BuiltInFont {
    const char* name;
    const char* pattern;
    const char* encoding;
};

// The constructor copies these into m_displayFonts; a displayFontX, displayFontT1 or displayFontTT
// line for the same name replaces the entry.
constexpr BuiltInFont kBuiltInDisplayFonts[] = {
    {"Courier", "-*-courier-medium-r-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Courier-Bold", "-*-courier-bold-r-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Courier-BoldOblique", "-*-courier-bold-o-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Courier-Oblique", "-*-courier-medium-o-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Helvetica", "-*-helvetica-medium-r-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Helvetica-Bold", "-*-helvetica-bold-r-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Helvetica-BoldOblique", "-*-helvetica-bold-o-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Helvetica-Oblique", "-*-helvetica-medium-o-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Symbol", "-*-symbol-medium-r-normal-*-%s-*-*-*-*-*-adobe-fontspecific", "Symbol"},
    {"Times-Bold", "-*-times-bold-r-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Times-BoldItalic", "-*-times-bold-i-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Times-Italic", "-*-times-medium-i-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"Times-Roman", "-*-times-medium-r-normal-*-%s-*-*-*-*-*-iso8859-1", "Latin1"},
    {"ZapfDingbats", "-*-zapf dingbats-medium-r-normal-*-%s-*-*-*-*-*-*-*", "ZapfDingbats"},
};

// Commands the engine once used for printing and rasterising: kept, read by nobody.
const std::set<std::string> kStoredOnly = {"psFile",       "psFont",          "psPaperSize",     "psDuplex",
                                           "psLevel",      "psEmbedType1",    "psEmbedTrueType", "psOPI",
                                           "t1libControl", "freetypeControl", "urlCommand"};

// Only the exact words count: "Yes" or "1" give nullopt, and the command that asked is then
// ignored.
std::optional<bool> parseYesNo(const std::string& token) {
    if (token == "yes")
        return true;
    if (token == "no")
        return false;
    return std::nullopt;
}

// A CMap or ToUnicode name comes from the PDF: it may name a file only inside the folder it is
// looked for in.
bool isPlainFileName(const std::string& name) {
    // "Identity-H" passes; "", ".", "..", "a/b" and "../x" are refused.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

// For example, cMapDir Adobe-Japan1 "/opt/my cmaps" gives three tokens. An unclosed quote takes
// the rest of the line, its line end included, and "" gives an empty token. A quote inside a bare
// token, as in a"b, does not start a quoted token.
std::vector<std::string> tokenizeConfigLine(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    };
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i]))
            ++i;
        if (i >= line.size())
            break;
        if (line[i] == '"' || line[i] == '\'') {
            const char quote = line[i++];
            const std::size_t end = line.find(quote, i);
            tokens.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            const std::size_t start = i;
            while (i < line.size() && !isSpace(line[i]))
                ++i;
            tokens.push_back(line.substr(start, i - start));
        }
    }
    return tokens;
}

EngineConfig::EngineConfig() {
    for (const auto& font : kBuiltInDisplayFonts)
        m_displayFonts[font.name] = {DisplayFontKind::X, font.pattern, font.encoding};
}

bool EngineConfig::load(const std::string& fileName) {
    // Only where the user's and the program's configuration live: never the current folder or the
    // temporary folder, where anyone may plant a file (or a FIFO that would hang the open).
    std::vector<std::string> candidates;
    // An absolute name is tried as it is, yet the $HOME and program-folder pdfrc fallbacks below
    // are still appended after it.
    if (fileName.starts_with('/')) {
        candidates.push_back(fileName);
    } else {
        const std::string programDir = programDirectory();
        candidates.push_back(userConfigDirectory() + "/" + fileName);
        candidates.push_back(programDir + fileName);
        candidates.push_back(programDir + "Resource/" + fileName);
        candidates.push_back(programDir + "Resource/CMap/" + fileName);
    }
    // HOME is used only when it is absolute, so a relative or empty HOME cannot point the search
    // at the current folder.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        candidates.push_back(std::string(home) + "/pdfrc");
    candidates.push_back(programDirectory() + "pdfrc");
    for (const auto& candidate : candidates) {
        // The first file that opens wins even if it holds nothing useful, and the later candidates
        // are not read.
        if (FilePtr file{openRegularFileForReading(candidate)}) {
            readFile(file.get());
            return true;
        }
    }
    return false;
}

void EngineConfig::readFile(std::FILE* file) {
    // fgets stores at most 510 characters plus the terminator, so a 600-character line is parsed
    // as one 510-character line and then a 90-character one.
    char buffer[kLinePiece + 1];
    while (std::fgets(buffer, sizeof buffer, file))
        parseLine(buffer);
}

void EngineConfig::parseLine(const std::string& line) {
    const auto tokens = tokenizeConfigLine(line);
    // Only a first token starting with '#' marks a comment; a '#' later in the line is an ordinary
    // argument.
    if (tokens.empty() || tokens[0].starts_with('#'))
        return;
    const std::string& command = tokens[0];
    const std::size_t args = tokens.size() - 1;
    const auto arg = [&](std::size_t i) -> const std::string& { return tokens[i + 1]; };

    // Each command needs its exact argument count: "unicodeMap Latin2" with one argument is
    // silently dropped.
    if (command == "nameToUnicode" && args == 1) {
        readNameToUnicode(arg(0));
    } else if (command == "cidToUnicode" && args == 2) {
        m_cidToUnicode[arg(0)] = arg(1);
    } else if (command == "unicodeMap" && args == 2) {
        m_unicodeMaps[arg(0)] = arg(1);
    } else if (command == "cMapDir" && args == 2) {
        // A multimap keeps every cMapDir line for a collection, and equal_range in openCMapFile
        // returns them in file order, so each folder is tried in turn.
        m_cMapDirs.emplace(arg(0), arg(1));
    } else if (command == "toUnicodeDir" && args == 1) {
        m_toUnicodeDirs.push_back(arg(0));
    } else if (command == "displayFontX" && args == 3) {
        m_displayFonts[arg(0)] = {DisplayFontKind::X, arg(1), arg(2)};
    } else if (command == "displayFontT1" && args == 2) {
        m_displayFonts[arg(0)] = {DisplayFontKind::Type1, arg(1), {}};
    } else if (command == "displayFontTT" && args == 2) {
        m_displayFonts[arg(0)] = {DisplayFontKind::TrueType, arg(1), {}};
    } else if (command == "displayCIDFontX" && args == 3) {
        m_displayCidFonts[arg(0)] = {DisplayFontKind::X, arg(1), arg(2)};
    } else if (command == "fontDir" && args == 1) {
        m_fontDirs.push_back(arg(0));
    } else if (command == "textEncoding" && args == 1) {
        m_textEncoding = arg(0);
    } else if (command == "textEOL" && args == 1 &&
               (arg(0) == "unix" || arg(0) == "dos" || arg(0) == "mac")) {
        m_textEOL = arg(0);
    } else if (command == "mapNumericCharNames" && args == 1 && parseYesNo(arg(0))) {
        m_mapNumericCharNames = *parseYesNo(arg(0));
    } else if (command == "errQuiet" && args == 1 && parseYesNo(arg(0))) {
        m_errQuiet = *parseYesNo(arg(0));
    } else if (kStoredOnly.count(command) && args >= 1) {
        // A repeated stored command replaces its earlier arguments instead of adding to them.
        m_stored[command].assign(tokens.begin() + 1, tokens.end());
    }
    // Anything else (unknown or obsolete commands such as fontpath and fontmap, wrong argument
    // counts) is ignored; the engine's reporter would only discard the complaint.
}

void EngineConfig::readNameToUnicode(const std::string& fileName) {
    FilePtr file = openResourceFile(fileName);
    if (!file)
        return;
    // nameToUnicode files are read in pieces of at most 255 characters, with the same splitting of
    // longer lines as the configuration file.
    char buffer[kNameToUnicodeLine + 1];
    while (std::fgets(buffer, sizeof buffer, file.get())) {
        const auto tokens = tokenizeConfigLine(buffer);
        if (tokens.size() < 2)
            continue;
        char* end = nullptr;
        // The first token is read as hex. For "0041 A", m_nameToUnicode["A"] becomes 0x41, and
        // 0x12345 is cut to 0x2345 by the mask. A token with trailing characters such as "0041z"
        // leaves end short of the terminator, so the line is skipped.
        const unsigned long code = std::strtoul(tokens[0].c_str(), &end, 16);
        if (end == tokens[0].c_str() || *end != '\0')
            continue;
        m_nameToUnicode[tokens[1]] = static_cast<std::uint16_t>(code & 0xFFFF);
    }
}

const DisplayFontEntry* EngineConfig::displayFont(const std::string& fontName) const {
    const auto it = m_displayFonts.find(fontName);
    return it == m_displayFonts.end() ? nullptr : &it->second;
}

const DisplayFontEntry* EngineConfig::displayCidFont(const std::string& collection) const {
    const auto it = m_displayCidFonts.find(collection);
    return it == m_displayCidFonts.end() ? nullptr : &it->second;
}

FilePtr EngineConfig::openCMapFile(const std::string& collection, const std::string& cMapName) const {
    // Each folder listed for the collection is tried in turn, and the first file that opens is
    // returned.
    const auto [first, last] = m_cMapDirs.equal_range(collection);
    if (!isPlainFileName(cMapName))
        return nullptr;
    for (auto it = first; it != last; ++it) {
        if (auto file = openResourceFile(it->second + "/" + cMapName))
            return file;
    }
    return nullptr;
}

FilePtr EngineConfig::openToUnicodeFile(const std::string& name) const {
    if (!isPlainFileName(name))
        return nullptr;
    for (const auto& dir : m_toUnicodeDirs) {
        if (auto file = openResourceFile(dir + "/" + name))
            return file;
    }
    return nullptr;
}

FilePtr EngineConfig::openCidToUnicodeFile(const std::string& collection) const {
    const auto it = m_cidToUnicode.find(collection);
    // The file name here comes from the configuration, not from a document, so no plain-name check
    // is made.
    return it == m_cidToUnicode.end() ? nullptr : openResourceFile(it->second);
}

FilePtr EngineConfig::openUnicodeMapFile(const std::string& encoding) const {
    const auto it = m_unicodeMaps.find(encoding);
    return it == m_unicodeMaps.end() ? nullptr : openResourceFile(it->second);
}

bool EngineConfig::isResidentUnicodeMap(const std::string& encoding) const {
    for (const char* name : kResidentUnicodeMaps) {
        if (encoding == name)
            return true;
    }
    return false;
}

std::optional<std::uint16_t> EngineConfig::nameToUnicode(const std::string& glyphName) const {
    const auto it = m_nameToUnicode.find(glyphName);
    return it == m_nameToUnicode.end() ? std::nullopt : std::optional<std::uint16_t>(it->second);
}

} // namespace quillon
