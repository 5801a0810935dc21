// Silent group copies and deletes of files, and the user's trash: what the converter does to the
// files around a site. Nothing here reports an error to the user; results say what happened.
#pragma once

#include <string>
#include <vector>

namespace quillon {

// Copies every regular file of sourceFolder whose name matches one of the shell patterns into
// targetFolder, replacing files of the same names. A file is never copied onto itself. Returns the
// number of files copied.
int copyMatchingFiles(const std::string& sourceFolder, const std::vector<std::string>& patterns,
                      const std::string& targetFolder);

// Moves path (a file or a folder) into the user's freedesktop trash, $XDG_DATA_HOME/Trash
// (default ~/.local/share/Trash), with the information file that lets it be restored.
// False when it cannot be moved there, for example from another file system; path is then unchanged.
bool moveToTrash(const std::string& path);

// Moves the regular files of folder with the given names to the trash. A file the trash cannot take
// stays where it is: it may be the user's only copy. Returns the number of files moved.
int trashFiles(const std::string& folder, const std::vector<std::string>& names);

// The names of the regular files of folder that match pattern, sorted.
std::vector<std::string> matchingFiles(const std::string& folder, const std::string& pattern);

} // namespace quillon
