// The folder the program's files live in: config.ini, config.lst, Resource/, the encoder, the site files.
#pragma once

#include <string>

namespace quillon {

// Where a module finds its files. A build folder (and any folder that holds the program with its
// files beside it) serves both; an installation keeps its data and its helper programs apart.
struct ProgramLayout {
    std::string dataDirectory;   // config.ini, config.lst, Resource/, pg_*.htm, ... ending in '/'
    std::string helperDirectory; // the encoder, ending in '/'
};

// The layout for a module in the given folder. A folder that is the bin, lib or libexec/quillon
// folder of an installation with the program's data folder (share/quillon) takes the installed
// layout; any other folder holds everything itself.
ProgramLayout programLayoutOf(const std::string& moduleDirectory);

// The data folder of the module that holds this code, always ending in '/'.
// QUILLON_HOME, when set and not empty, takes its place (tests and relocated installs use it).
std::string programDirectory();

// programDirectory() followed by a file name.
std::string programFile(const std::string& name);

// A helper program the converter runs (the encoder): beside the program, in QUILLON_HOME, or in the
// installation's libexec folder.
std::string helperProgramFile(const std::string& name);

} // namespace quillon
