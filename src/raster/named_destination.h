// Looking up a named destination of a document, in the /Dests dictionary and in the name tree.
#pragma once

#include <Catalog.h>
#include <Link.h>
#include <goo/GooString.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace quillon {

// The destination the name stands for, or null when the document has none of that name.
std::unique_ptr<LinkDest> findNamedDestination(Catalog& catalog, const GooString& name);

// The page number a destination leads to; 0 for a page reference that is no page of the document.
int destinationPage(const LinkDest& dest, Catalog& catalog);

// The pages of one document's named destinations, each looked up once. Index and contents pages
// link hundreds of times to names, and every look-up fetches the destination object again, which
// in a compressed object stream means inflating the stream again.
class NamedDestinationPages {
  public:
    // The page the name leads to, nullopt when the document has no destination of that name.
    std::optional<int> pageOf(Catalog& catalog, const GooString& name);

  private:
    const Catalog* m_catalog = nullptr; // the document the pages below belong to
    std::unordered_map<std::string, std::optional<int>> m_pages;
};

} // namespace quillon
