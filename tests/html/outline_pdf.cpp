/*
 * Builds small PDF test files: a chosen number of blank pages plus an outline tree whose items are
 * linked by hand with /Parent, /Prev, /Next, /First, /Last and /Count. Object numbers are reserved
 * before their bodies are set, so the catalog, the page tree and the outline items can refer to
 * objects written later. Calls go in a fixed order: construction, any addOutline calls, then
 * finish, which writes the catalog last.
 */
#include "html/outline_pdf.h"

namespace quillon::test {

namespace {

std::string ref(int number) {
    return std::to_string(number) + " 0 R";
}

// Counts items at every depth: two top items, the first with one kid, give 3.
int countItems(const std::vector<OutlinePdf::Item>& items) {
    int count = 0;
    for (const auto& item : items)
        count += 1 + countItems(item.kids);
    return count;
}

} // namespace

// The catalog and page tree numbers are reserved first, so each page can name its /Parent before
// the page tree body that lists the pages is set.
OutlinePdf::OutlinePdf(int pages) : m_catalog(m_pdf.reserve()), m_pages(m_pdf.reserve()) {
    std::string kids;
    for (int n = 1; n <= pages; ++n) {
        m_pageNumbers.push_back(
            m_pdf.add("<< /Type /Page /Parent " + ref(m_pages) + " /MediaBox [0 0 612 792] >>"));
        kids += ref(m_pageNumbers.back()) + " ";
    }
    m_pdf.set(m_pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
}

std::string OutlinePdf::pageRef(int page) const {
    return ref(m_pageNumbers.at(static_cast<std::size_t>(page - 1)));
}

// All sibling numbers are reserved before any body is set, so /Prev and /Next can point at
// siblings not yet written; each item's kids are numbered only after its whole sibling level.
std::vector<int> OutlinePdf::addLevel(const std::vector<Item>& items, int parent) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < items.size(); ++i)
        numbers.push_back(m_pdf.reserve());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        std::string body = "<< ";
        if (!item.title.empty())
            body += "/Title " + item.title + " ";
        body += "/Parent " + ref(parent);
        if (i > 0)
            body += " /Prev " + ref(numbers[i - 1]);
        if (i + 1 < items.size())
            body += " /Next " + ref(numbers[i + 1]);
        const std::vector<int> kids = addLevel(item.kids, numbers[i]);
        // An item's /Count is the number of its descendants at all depths, so it is positive
        // whenever the item has kids.
        if (!kids.empty())
            body += " /First " + ref(kids.front()) + " /Last " + ref(kids.back()) + " /Count " +
                    std::to_string(countItems(item.kids));
        if (!item.entries.empty())
            body += " " + item.entries;
        m_pdf.set(numbers[i], body + " >>");
    }
    return numbers;
}

int OutlinePdf::addOutline(const std::vector<Item>& items) {
    return addOutline(items, "/Count " + std::to_string(countItems(items)));
}

int OutlinePdf::addOutline(const std::vector<Item>& items, const std::string& countEntry) {
    const int outline = m_pdf.reserve();
    const std::vector<int> top = addLevel(items, outline);
    std::string body = "<< /Type /Outlines";
    if (!top.empty())
        body += " /First " + ref(top.front()) + " /Last " + ref(top.back());
    m_pdf.set(outline, body + (countEntry.empty() ? "" : " " + countEntry) + " >>");
    return outline;
}

std::string OutlinePdf::finish(const std::string& catalogEntries) {
    m_pdf.set(m_catalog, "<< /Type /Catalog /Pages " + ref(m_pages) +
                             (catalogEntries.empty() ? "" : " " + catalogEntries) + " >>");
    return m_pdf.finish(m_catalog);
}

std::string outlinePdf(const std::vector<OutlinePdf::Item>& items, int pages,
                       const std::string& catalogEntries) {
    OutlinePdf pdf(pages);
    const int outline = pdf.addOutline(items);
    return pdf.finish("/Outlines " + ref(outline) + (catalogEntries.empty() ? "" : " " + catalogEntries));
}

} // namespace quillon::test
