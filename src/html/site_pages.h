// The frameset entry page of a converted site and the home link added to its page index.
#pragma once

#include <string>
#include <vector>

namespace quillon {

// Writes outputFolder/index.htm: navigation bar on top, page index on the left, the converted pages
// (pg_0001.htm on) on the right. title is the PDF file's base name (UTF-8, as file names are); the
// page-title setting replaces it when chosen. first and last bound the converted page range. A file
// that cannot be written is skipped silently.
void WriteFramesetIndex(const std::string& outputFolder, const std::string& title, int first, int last);

// Appends the link to the home-page address of the settings to outputFolder/pg_index.htm, when the
// settings ask for one. Does nothing for an empty address or one that would run script.
void AppendHomeLink(const std::string& outputFolder);

// The names of the files in outputFolder that a site of one file per page is made of: its page
// files (pg_0001.htm on) and the support pages copied from the program folder. A one-page site
// clears them away; other pg_*.htm files there are the user's own.
std::vector<std::string> PageSiteFiles(const std::string& outputFolder);

} // namespace quillon
