/*
 * Turns the argument list into CommandLineValues through a table that ties each option text to a
 * member pointer of its kind, then stores the values as settings and derives a conversion job.
 * parseCommandLine looks up each argument in CommandLineOptions, writes through the matching
 * member pointer, and consumes the next argument for Integer and Text options. Ranges are checked
 * only in applyCommandLine, so an out-of-range number is parsed but never stored. applyCommandLine
 * writes its settings inside one IniWriteBatch and ends with commandLineJob, which needs only -i.
 */
#include "app/command_line.h"

#include "platform/ini_file.h"
#include "platform/path_split.h"
#include "settings/settings.h"

#include <climits>
#include <cstdlib>

namespace quillon {

namespace {

using V = CommandLineValues;

// Passwords keep at most 99 bytes, since a text option keeps size - 1.
constexpr std::size_t kPasswordSize = 100;
// A file name cut short would name another file; take a whole path as the system allows.
constexpr std::size_t kFileNameSize = PATH_MAX;

// Accepts one optional sign followed by at least one digit. For example, "" and "-" both reach i
// == size and give false, and "12a" fails in the loop.
bool isInteger(const std::string& text) {
    std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// atoi, but without its undefined behaviour on overflow: far-out values saturate.
int toInt(const std::string& text) {
    // strtoll clamps to LLONG_MAX or LLONG_MIN on overflow, and the result is then clamped to int,
    // so "99999999999" gives INT_MAX.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

} // namespace

const char* const kUsageText =
    "Usage: quillon [Option] <PDF File> [<HTM File>]\r\n"
    "-f <page number> : First page to be converted\r\n"
    "-l <page number> : Last page to be converted\r\n"
    "-z <zoom ratio>  : Set zoom ratio when conversion, the range is from 50 to 200\r\n"
    "-c               : Generate in one continuous html page\r\n"
    "-d               : Remove pictures from the continuous html page\r\n"
    "-b <space number>: Space between characters\r\n"
    "-j <jpeg quality>: Set jpeg quality, from 1 to 100\r\n"
    "-g               : Set jpeg grayscale\r\n"
    "-u <user password>         : User password\r\n"
    "-w <owner password>        : Owner password\r\n"
    "-q               : Exit after converting\r\n"
    "-m               : Run without window\r\n"
    "-r               : Overwrite an existing destination file without prompting to confirm\r\n"
    "-i <input PDF file name>   : PDF file will be converted\r\n"
    "-o <output HTML file name> : HTML file will be generated\r\n"
    "-h or -?         : Print usage information\r\n"
    "\r\n"
    "For example: \r\n"
    "       quillon -q -f 5 -l 8 -i /home/anna/a.pdf -o /home/anna/a.htm\r\n"
    "       quillon -q -m -r -i \"/home/anna/my files/a.pdf\" -o \"/home/anna/my site/a.htm\"\r\n"
    "       quillon -q -m -r -c -d -i /home/anna/a.pdf -o /home/anna/a.htm\r\n"
    "       quillon -q -m -r -u kivo -w tabmy -i /home/anna/a.pdf -o /home/anna/a.htm\r\n";

// "--version" after a "--" is left as an ordinary argument.
bool asksForVersion(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--")
            return false;
        if (argument == "--version")
            return true;
    }
    return false;
}

std::string versionText() {
    return "Quillon " QUILLON_VERSION "\nPoppler " QUILLON_ENGINE_VERSION "\n";
}

// Built on the first call only. Each entry fills just the member pointer for its kind, and Text
// entries also carry their size limit.
const std::vector<CommandLineOption>& CommandLineOptions() {
    static const std::vector<CommandLineOption> options = {
        {"-f", OptionKind::Integer, &V::firstPage},
        {"-l", OptionKind::Integer, &V::lastPage},
        {"-z", OptionKind::Integer, &V::zoom},
        {"-c", OptionKind::Flag, nullptr, &V::oneHtmlPage},
        {"-d", OptionKind::Flag, nullptr, &V::removePictures},
        {"-b", OptionKind::Integer, &V::charSpaces},
        {"-j", OptionKind::Integer, &V::jpegQuality},
        {"-g", OptionKind::Flag, nullptr, &V::grayscale},
        {"-u", OptionKind::Text, nullptr, nullptr, &V::userPassword, kPasswordSize},
        {"-w", OptionKind::Text, nullptr, nullptr, &V::ownerPassword, kPasswordSize},
        {"-q", OptionKind::Flag, nullptr, &V::exitAfterConverting},
        {"-m", OptionKind::Flag, nullptr, &V::noWindow},
        {"-r", OptionKind::Flag, nullptr, &V::overwrite},
        {"-i", OptionKind::Text, nullptr, nullptr, &V::inputFile, kFileNameSize},
        {"-o", OptionKind::Text, nullptr, nullptr, &V::outputFile, kFileNameSize},
        {"-h", OptionKind::Flag, nullptr, &V::help},
        {"-?", OptionKind::Flag, nullptr, &V::help},
    };
    return options;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--")
            break;
        // Option texts are unique, so at most one entry matches. An argument that matches no
        // option, such as a bare file name, is skipped and does not clear ok.
        const CommandLineOption* option = nullptr;
        for (const auto& candidate : CommandLineOptions()) {
            if (argument == candidate.text)
                option = &candidate;
        }
        if (!option)
            continue;
        if (option->kind == OptionKind::Flag) {
            parsed.values.*option->flag = true;
            continue;
        }
        // A Text option takes any next argument, even one starting with '-', so "-u -q" stores
        // "-q" as the password. A malformed integer sets ok to false and leaves the next argument
        // to be read as an option; for example, with "-f x" the "x" is then skipped.
        const bool hasValue = i + 1 < arguments.size();
        if (option->kind == OptionKind::Text && hasValue) {
            parsed.values.*option->string = arguments[++i].substr(0, option->size - 1);
        } else if (option->kind == OptionKind::Integer && hasValue && isInteger(arguments[i + 1])) {
            parsed.values.*option->integer = toInt(arguments[++i]);
        } else {
            parsed.ok = false;
        }
    }
    return parsed;
}

std::string outputIndexPath(const std::string& name) {
    const PathParts parts = splitPath(name);
    std::string path = parts.drive + parts.dir + parts.name;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + "index.htm";
}

std::optional<ConversionJob> applyCommandLine(const CommandLineValues& values) {
    IniWriteBatch batch; // the options go to disk in one replacement of the profile, not one per key
    // Only qualities from 1 to 99 are stored; any other value leaves the stored quality as it was.
    if (values.jpegQuality >= 1 && values.jpegQuality <= 99)
        settings::write(settings::JpgQuality, values.jpegQuality);
    // Flags are always written, so a start with options but without -g stores grayscale as false.
    settings::write(settings::Grayscale, values.grayscale);
    // An empty password leaves the stored one unchanged.
    if (!values.userPassword.empty())
        settings::write(settings::UserPassword, values.userPassword);
    if (!values.ownerPassword.empty())
        settings::write(settings::OwnerPassword, values.ownerPassword);
    if (values.zoom >= 50 && values.zoom <= 200)
        settings::write(settings::Zoom, values.zoom);
    settings::write(settings::GenerateInOneHtmlPage, values.oneHtmlPage);
    settings::write(settings::RemovePics, values.removePictures);
    if (values.charSpaces >= 0 && values.charSpaces <= 50)
        settings::write(settings::CharSpaces, values.charSpaces);
    // Written only when -f or -l moved away from the defaults. Both bounds are then stored, so "-f
    // 5" alone stores the range 5 to 100000.
    if (values.firstPage != 0 || values.lastPage != 100000) {
        settings::write(settings::PageRangeType, 1);
        settings::write(settings::PageFrom, values.firstPage);
        settings::write(settings::PageTo, values.lastPage);
    }
    return commandLineJob(values);
}

// Without -o the input name is used, so the index page is derived from the PDF's own folder and
// base name.
std::optional<ConversionJob> commandLineJob(const CommandLineValues& values) {
    if (values.inputFile.empty())
        return std::nullopt;
    return ConversionJob{values.inputFile,
                         outputIndexPath(values.outputFile.empty() ? values.inputFile : values.outputFile)};
}

} // namespace quillon
