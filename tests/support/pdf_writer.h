// Writes small PDF files by hand for tests: objects and streams in, a file with a correct
// cross-reference table out, so each fixture shows its case in a few lines.
#pragma once

#include <string>
#include <vector>

namespace quillon::test {

class PdfWriter {
  public:
    // Object numbers start at 1. reserve() hands out a number whose body comes later through set().
    int reserve();
    int add(std::string body);
    void set(int number, std::string body);
    // A stream object; extraDict holds further dictionary entries such as "/Filter /DCTDecode".
    int addStream(const std::string& data, const std::string& extraDict = "");

    // A catalog with a page tree holding one page per content stream, each of the given size in
    // points, with Helvetica as /F1. Returns the catalog's number.
    int addPages(const std::vector<std::string>& contents, double width = 612, double height = 792);

    // The whole file. extraTrailer holds further trailer entries such as "/Info 9 0 R".
    std::string finish(int root, const std::string& extraTrailer = "",
                       const std::string& version = "1.4") const;

  private:
    std::vector<std::string> m_bodies;
};

// A document of the given number of pages, each showing "Page n" in Helvetica.
std::string makeTextPdf(int pages);

} // namespace quillon::test
