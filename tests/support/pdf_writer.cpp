/*
 * Collects object bodies in a vector whose index plus one is the object number, then writes them
 * out in order with a cross-reference table of their byte offsets. reserve hands out a number
 * whose body set fills in later, which lets a parent and its children refer to each other. finish
 * should come after every reserved body is set, because an unset one is written as an empty
 * object.
 */
#include "support/pdf_writer.h"

#include <cstdio>

namespace quillon::test {

int PdfWriter::reserve() {
    m_bodies.emplace_back();
    // The size after the push is the new object's number, so the first object is 1.
    return static_cast<int>(m_bodies.size());
}

int PdfWriter::add(std::string body) {
    const int number = reserve();
    set(number, std::move(body));
    return number;
}

void PdfWriter::set(int number, std::string body) {
    // at throws std::out_of_range for a number that was never reserved, 0 included.
    m_bodies.at(static_cast<std::size_t>(number - 1)) = std::move(body);
}

int PdfWriter::addStream(const std::string& data, const std::string& extraDict) {
    // Length counts only the bytes of data; the newline written before endstream is not part of
    // it.
    return add("<< /Length " + std::to_string(data.size()) + (extraDict.empty() ? "" : " " + extraDict) +
               " >>\nstream\n" + data + "\nendstream");
}

int PdfWriter::addPages(const std::vector<std::string>& contents, double width, double height) {
    const int catalog = reserve();
    const int pages = reserve();
    const int font = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    std::string kids;
    char box[96];
    std::snprintf(box, sizeof box, "[0 0 %g %g]", width, height);
    for (const auto& content : contents) {
        const int stream = addStream(content);
        const int page = add("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox " + box +
                             " /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >> /Contents " +
                             std::to_string(stream) + " 0 R >>");
        kids += std::to_string(page) + " 0 R ";
    }
    set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>");
    set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    return catalog;
}

std::string PdfWriter::finish(int root, const std::string& extraTrailer, const std::string& version) const {
    // The comment line of high bytes marks the file as binary to readers that look for it.
    std::string out = "%PDF-" + version + "\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + m_bodies[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // Entry 0 heads the free list, so the table holds one more entry than there are objects: three
    // objects give "0 4".
    out += "xref\n0 " + std::to_string(m_bodies.size() + 1) + "\n0000000000 65535 f \n";
    char entry[32];
    for (const auto offset : offsets) {
        // Each entry is exactly 20 bytes: a ten-digit offset, a five-digit generation, the n flag
        // and a space-newline ending.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(m_bodies.size() + 1) + " /Root " + std::to_string(root) +
           " 0 R" + (extraTrailer.empty() ? "" : " " + extraTrailer) + " >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

std::string makeTextPdf(int pages) {
    PdfWriter pdf;
    std::vector<std::string> contents;
    for (int n = 1; n <= pages; ++n)
        contents.push_back("BT /F1 24 Tf 72 700 Td (Page " + std::to_string(n) + ") Tj ET");
    return pdf.finish(pdf.addPages(contents));
}

} // namespace quillon::test
