// Files that belong beside the program but are written while it runs: they go to the program folder
// when the user may write there (a build folder, QUILLON_HOME) and to the user's own folder when not
// (an installation under /usr).
#pragma once

#include <string>

namespace quillon {

// True when the user may write into the program folder.
bool programDirectoryWritable();

// Where a file the program writes for itself goes: the program folder, or userFolder (made with
// mode 0700 when missing) when the program folder is not writable. Empty when userFolder cannot be
// made.
std::string writtenProgramFile(const std::string& name, const std::string& userFolder);

// A file beside the program that the user edits through the program (config.ini). Reading takes the
// user's copy in userFolder once it exists, else the program folder's file.
std::string editedProgramFileToRead(const std::string& name, const std::string& userFolder);

// The same file for writing: in a read-only program folder the user's copy, first made from the
// program folder's file so that a change of one value keeps all others. Empty when nothing can be
// written.
std::string editedProgramFileToWrite(const std::string& name, const std::string& userFolder);

} // namespace quillon
