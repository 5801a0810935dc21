// Writing the site's text files in text mode (every line feed stored as carriage return and line feed).
#pragma once

#include "platform/safe_files.h"
#include "raster/resource_file.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// An open C file that closes itself when it goes out of scope.
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

enum class TextFileMode { Replace, Append };

// A text file written while its text is made, each '\n' stored as "\r\n". A link planted at path is
// never written through (see safe_files.h). A page of tens of thousands of glyphs is megabytes of
// text: a file that replaces another takes it in pieces as it grows, so that memory holds a piece at
// a time, and takes path's place once finished. Text appended to a file goes in whole when
// finished, so that the file never gets part of it.
class TextFileWriter {
  public:
    TextFileWriter(std::string path, TextFileMode mode);
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // The text not written yet: append to it, and call spill now and then.
    std::string& text() { return m_text; }
    // Writes out what text holds once that is a piece worth writing (when replacing).
    void spill();
    // Writes the rest; false when the file cannot be opened or written, and then a file replaced
    // is as it was.
    bool finish();

  private:
    std::string m_path;
    std::optional<ReplacementFile> m_file; // when replacing; appended text goes in at the end
    std::string m_text;
};

// Writes text to path as TextFileWriter does. The carriage returns of appended text go into text
// itself: a copy would hold it twice.
bool writeTextFile(const std::string& path, std::string text, TextFileMode mode);

// folder + "/" + name, with the separator only when folder does not already end in one.
std::string pathInFolder(const std::string& folder, std::string_view name);

} // namespace quillon
