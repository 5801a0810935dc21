// Documents of pages built by hand for tests: each page's content, resources and further entries
// are given as PDF text.
#pragma once

#include "support/pdf_writer.h"

#include <string>
#include <vector>

namespace quillon::test {

// One page: its content stream, its resource dictionary, further page entries (such as
// "/Annots [...]") and its size in points.
struct PageSpec {
    PageSpec(std::string content, std::string resources = "<< >>", std::string extra = "", double width = 612,
             double height = 792)
        : content(std::move(content)), resources(std::move(resources)), extra(std::move(extra)), width(width),
          height(height) {}
    PageSpec(const char* content) : PageSpec(std::string(content)) {}

    std::string content;
    std::string resources;
    std::string extra;
    double width;
    double height;
};

// The whole file: a catalog (with catalogExtra entries) over the pages. Objects added to pdf
// beforehand keep their numbers, so pages can refer to them.
std::string makePdf(const std::vector<PageSpec>& pages, const std::string& catalogExtra = "");
std::string makePdf(PdfWriter& pdf, const std::vector<PageSpec>& pages, const std::string& catalogExtra = "");

} // namespace quillon::test
