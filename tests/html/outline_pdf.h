// Fixture documents with an outline: a few empty pages and outline items linked by hand.
#pragma once

#include "support/pdf_writer.h"

#include <string>
#include <vector>

namespace quillon::test {

class OutlinePdf {
  public:
    struct Item {
        std::string title;   // the /Title value as PDF text, e.g. "(A)" or "<FEFF0041>"; empty: no /Title
        std::string entries; // further entries of the item, e.g. "/Dest [3 0 R /Fit]"
        std::vector<Item> kids;
    };

    explicit OutlinePdf(int pages);

    // "n 0 R" of a page, numbered from 1.
    std::string pageRef(int page) const;
    PdfWriter& writer() { return m_pdf; }

    // Links the items as the document's outline and returns the outline dictionary's number.
    // countEntry is the outline dictionary's count, e.g. "/Count 0"; by default the number of items.
    int addOutline(const std::vector<Item>& items);
    int addOutline(const std::vector<Item>& items, const std::string& countEntry);

    // The file. catalogEntries joins the catalog, e.g. "/Outlines 9 0 R /Dests << ... >>".
    std::string finish(const std::string& catalogEntries);

  private:
    std::vector<int> addLevel(const std::vector<Item>& items, int parent);

    PdfWriter m_pdf;
    int m_catalog;
    int m_pages;
    std::vector<int> m_pageNumbers;
};

// A document of the given pages whose outline holds items, with Count the number of items.
std::string outlinePdf(const std::vector<OutlinePdf::Item>& items, int pages = 3,
                       const std::string& catalogEntries = "");

} // namespace quillon::test
