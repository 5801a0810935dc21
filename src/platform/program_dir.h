// The folder the program's files live in: config.ini, config.lst, Resource/, the encoder, the site files.
#pragma once

#include <string>

namespace quillon {

// Directory of the module that holds this code, always ending in '/'.
// QUILLON_HOME, when set and not empty, takes its place (tests and relocated installs use it).
std::string programDirectory();

// programDirectory() followed by a file name.
std::string programFile(const std::string& name);

} // namespace quillon
