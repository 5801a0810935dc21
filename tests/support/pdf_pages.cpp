/*
 * Builds a whole PDF from page specs through a PdfWriter. The catalog and page-tree numbers are
 * reserved first, so each page can name its parent before the tree exists. Then each page's
 * content stream and page object are added. The tree and catalog bodies are filled in last, and
 * the file is written.
 */
#include "support/pdf_pages.h"

#include <cstdio>

namespace quillon::test {

std::string makePdf(PdfWriter& pdf, const std::vector<PageSpec>& pages, const std::string& catalogExtra) {
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    std::string kids;
    for (const auto& spec : pages) {
        const int content = pdf.addStream(spec.content);
        char box[96];
        // %g keeps whole sizes short: 612 by 792 gives "[0 0 612 792]".
        std::snprintf(box, sizeof box, "[0 0 %g %g]", spec.width, spec.height);
        kids += std::to_string(pdf.add("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox " +
                                       box + " /Resources " + spec.resources + " /Contents " +
                                       std::to_string(content) + " 0 R " + spec.extra + " >>")) +
                " 0 R ";
    }
    pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R " + catalogExtra + " >>");
    return pdf.finish(catalog);
}

std::string makePdf(const std::vector<PageSpec>& pages, const std::string& catalogExtra) {
    PdfWriter pdf;
    return makePdf(pdf, pages, catalogExtra);
}

} // namespace quillon::test
