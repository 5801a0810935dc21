#include "raster/named_destination.h"

namespace quillon {

// The engine's lookup skips the name tree whenever the catalog also has an old-style /Dests
// dictionary, so a name missing there is looked for in the tree as well. The tree's names are sorted.
std::unique_ptr<LinkDest> findNamedDestination(Catalog& catalog, const GooString& name) {
    if (auto dest = catalog.findDest(&name))
        return dest;
    int low = 0;
    int high = catalog.numDestNameTree() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const GooString* entry = catalog.getDestNameTreeName(middle);
        if (!entry)
            return nullptr;
        const int order = entry->cmp(&name);
        if (order == 0)
            return catalog.getDestNameTreeDest(middle);
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

int destinationPage(const LinkDest& dest, Catalog& catalog) {
    return dest.isPageRef() ? catalog.findPage(dest.getPageRef()) : dest.getPageNum();
}

std::optional<int> NamedDestinationPages::pageOf(Catalog& catalog, const GooString& name) {
    if (m_catalog != &catalog) {
        m_pages.clear();
        m_catalog = &catalog;
    }
    const auto [entry, added] = m_pages.try_emplace(name.toStr());
    if (added) {
        if (const auto dest = findNamedDestination(catalog, name))
            entry->second = destinationPage(*dest, catalog);
    }
    return entry->second;
}

} // namespace quillon
