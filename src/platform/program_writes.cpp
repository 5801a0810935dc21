/*
 * Picks the program folder or a user folder for files written at run time, testing with
 * access(W_OK) on each call. Reading an edited file prefers the user's copy only when the program
 * folder is read-only; writing first seeds that copy from the program folder's file.
 */
#include "platform/program_writes.h"

#include "platform/program_dir.h"
#include "platform/user_dirs.h"

#include <unistd.h>

#include <filesystem>

namespace quillon {

namespace {

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

bool programDirectoryWritable() {
    return access(programDirectory().c_str(), W_OK) == 0;
}

std::string writtenProgramFile(const std::string& name, const std::string& userFolder) {
    if (programDirectoryWritable())
        return programFile(name);
    if (!makeDirectories(userFolder, 0700))
        return {};
    return userFolder + "/" + name;
}

std::string editedProgramFileToRead(const std::string& name, const std::string& userFolder) {
    // A writable program folder wins even over an existing user copy, matching where
    // writtenProgramFile then writes.
    if (!programDirectoryWritable()) {
        const std::string userCopy = userFolder + "/" + name;
        if (exists(userCopy))
            return userCopy;
    }
    return programFile(name);
}

std::string editedProgramFileToWrite(const std::string& name, const std::string& userFolder) {
    const std::string path = writtenProgramFile(name, userFolder);
    // An existing user copy is returned as it is, so earlier edits are never overwritten by a
    // fresh copy.
    if (path.empty() || path == programFile(name) || exists(path))
        return path;
    std::error_code ec;
    std::filesystem::copy_file(programFile(name), path, ec);
    // A program folder without the file leaves nothing to keep: the first write starts the copy.
    return path;
}

} // namespace quillon
