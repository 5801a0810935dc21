// The program's command-line options: the option table, its parser, the usage text, and how
// the options are stored as settings and become a queued job.
#pragma once

#include "app/conversion_job.h"

#include <optional>
#include <string>
#include <vector>

namespace quillon {

// The values the options set, with their values before parsing.
struct CommandLineValues {
    int firstPage = 0;
    int lastPage = 100000;
    int zoom = -1;
    bool oneHtmlPage = false;
    bool removePictures = false;
    int charSpaces = -1;
    // -1, not a quality: otherwise every start with options would store 75 over the user's choice.
    int jpegQuality = -1;
    bool grayscale = false;
    std::string userPassword;
    std::string ownerPassword;
    bool exitAfterConverting = false; // -q
    bool noWindow = false;            // -m
    bool overwrite = false;           // -r
    std::string inputFile;
    std::string outputFile;
    bool help = false; // -h and -?
};

enum class OptionKind { Integer, Flag, Text };

struct CommandLineOption {
    const char* text;
    OptionKind kind;
    int CommandLineValues::*integer = nullptr;
    bool CommandLineValues::*flag = nullptr;
    std::string CommandLineValues::*string = nullptr;
    std::size_t size = 0; // text options keep at most size - 1 bytes
};

// The seventeen options, in the order the usage text lists them.
const std::vector<CommandLineOption>& CommandLineOptions();

// The usage text: 23 lines, each ended by CR LF.
extern const char* const kUsageText;

// True when "--version" comes before any "--": the program then prints versionText() and ends
// with exit code 0, before anything else (no window, no settings).
bool asksForVersion(const std::vector<std::string>& arguments);

// "Quillon 1.6" and the version of the PDF engine it was built with, one a line.
std::string versionText();

struct ParsedCommandLine {
    CommandLineValues values;
    bool ok = true; // false when an option lacked its value or an integer was malformed
    bool showUsage() const { return !ok || values.help; }
};

// Parses the arguments after the program name, left to right; "--" ends the scan.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The output index page for an input or output name: folder and base name, then "/index.htm".
std::string outputIndexPath(const std::string& name);

// Stores the options as settings, in the order in which they take effect, and returns the job
// the options name (none without -i). Call only for a parse that does not show the usage text.
std::optional<ConversionJob> applyCommandLine(const CommandLineValues& values);

// The job the options name, without storing anything: none without -i.
std::optional<ConversionJob> commandLineJob(const CommandLineValues& values);

} // namespace quillon
