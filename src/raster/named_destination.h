// Looking up a named destination of a document, in the /Dests dictionary and in the name tree.
#pragma once

#include <Catalog.h>
#include <Link.h>
#include <Object.h>
#include <XRef.h>
#include <goo/GooString.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace quillon {

// The destination the name stands for, or null when the document has none of that name.
std::unique_ptr<LinkDest> findNamedDestination(Catalog& catalog, const GooString& name);

// The page number a destination leads to; 0 for a page reference that is no page of the document.
int destinationPage(const LinkDest& dest, Catalog& catalog);

// The pages of one document's named destinations, each looked up once. Index and contents pages
// link hundreds of times to names, and every look-up fetches the destination object again. In a
// document with compressed object streams each fetch that misses the engine's few cached streams
// parses a whole stream again, and the destinations a page links to lie scattered over many
// streams: so the destinations of the name tree that share a stream are fetched together, the
// first time one of them is asked for. Of those only what their page is found from is kept: an
// index of a long manual brings tens of thousands of them, most asked for much later.
class NamedDestinationPages {
  public:
    // Without the document's cross-reference table every name is looked up on its own.
    explicit NamedDestinationPages(XRef* xref = nullptr) : m_xref(xref) {}
    NamedDestinationPages(NamedDestinationPages&&) = default;
    NamedDestinationPages& operator=(NamedDestinationPages&&) = default;

    // The page the name leads to, nullopt when the document has no destination of that name.
    std::optional<int> pageOf(Catalog& catalog, const GooString& name);

  private:
    // What a destination's page is found from: the page object it leads to, or a page number.
    using PageTarget = std::variant<Ref, int>;
    // nullopt for a value that is no destination.
    using Destination = std::optional<PageTarget>;

    // The destination of a name that is in the name tree exactly once (for any other name the
    // engine's own look-up runs, with its messages); nullopt when it is not in the tree alone.
    std::optional<Destination> fromNameTree(const GooString& name);
    // The destination of tree entry index, fetched together with the others of its object stream.
    Destination fetchedDestination(int index);

    XRef* m_xref;
    const Catalog* m_catalog = nullptr; // the document the pages below belong to
    std::unordered_map<std::string, std::optional<int>> m_pages;
    // The document's name tree of destinations as the engine reads it (names sorted), read on
    // the first look-up in it.
    std::unique_ptr<NameTree> m_tree;
    // The object stream of each entry's value, -1 when it lies in none or was fetched already;
    // (object stream, entry) for the entries in one, sorted; and the destinations fetched with
    // another entry of their stream and not yet asked for.
    std::vector<int> m_streamOf;
    std::vector<std::pair<int, int>> m_streamEntries;
    std::unordered_map<int, Destination> m_fetched;
};

} // namespace quillon
