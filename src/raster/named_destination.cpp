#include "raster/named_destination.h"

#include <Error.h>

#include <algorithm>

namespace quillon {

namespace {

// What the engine makes of a named destination's value: an array, or a dictionary whose /D is one,
// with the engine's warning for anything else.
std::unique_ptr<LinkDest> destinationOfValue(const Object& value) {
    std::unique_ptr<LinkDest> dest;
    if (value.isArray()) {
        dest = std::make_unique<LinkDest>(value.getArray());
    } else if (value.isDict()) {
        const Object array = value.dictLookup("D");
        if (array.isArray())
            dest = std::make_unique<LinkDest>(array.getArray());
        else
            error(errSyntaxWarning, -1, "Bad named destination value");
    } else {
        error(errSyntaxWarning, -1, "Bad named destination value");
    }
    if (dest && !dest->isOk())
        dest.reset();
    return dest;
}

// The engine's name tree of destinations, read from the catalog as the engine reads its own.
std::unique_ptr<NameTree> readDestinationTree(XRef& xref) {
    auto tree = std::make_unique<NameTree>();
    const Object catalog = xref.getCatalog();
    if (catalog.isDict()) {
        const Object names = catalog.dictLookup("Names");
        if (names.isDict()) {
            Object dests = names.dictLookup("Dests");
            tree->init(&xref, &dests);
        }
    }
    return tree;
}

// The object stream of every entry of tree whose value is a reference to an object stored in a
// compressed object stream, -1 for the others.
std::vector<int> streamsOfEntries(NameTree& tree, XRef& xref) {
    std::vector<int> streams(std::size_t(tree.numEntries()), -1);
    for (int i = 0; i < tree.numEntries(); ++i) {
        const Object* value = tree.getValue(i);
        if (!value || !value->isRef())
            continue;
        const Ref ref = value->getRef();
        if (ref.num < 0 || ref.num >= xref.getNumObjects())
            continue;
        const XRefEntry* entry = xref.getEntry(ref.num, false);
        if (entry->type == xrefEntryCompressed)
            streams[std::size_t(i)] = int(entry->offset);
    }
    return streams;
}

// (object stream, entry) for the entries of streams that have one, sorted.
std::vector<std::pair<int, int>> entriesByStream(const std::vector<int>& streams) {
    std::vector<std::pair<int, int>> entries;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (streams[i] >= 0)
            entries.emplace_back(streams[i], int(i));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// What a destination's page is found from, nullopt for none.
std::optional<std::variant<Ref, int>> pageTargetOf(const std::unique_ptr<LinkDest>& dest) {
    if (!dest)
        return std::nullopt;
    if (dest->isPageRef())
        return dest->getPageRef();
    return dest->getPageNum();
}

int pageOfTarget(const std::variant<Ref, int>& target, Catalog& catalog) {
    if (const Ref* page = std::get_if<Ref>(&target))
        return catalog.findPage(*page);
    return std::get<int>(target);
}

} // namespace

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
        // The table belongs to the first document asked about; another one is looked up name by name.
        if (m_catalog)
            m_xref = nullptr;
        m_pages.clear();
        m_tree.reset();
        m_streamOf.clear();
        m_streamEntries.clear();
        m_fetched.clear();
        m_catalog = &catalog;
    }
    const auto [entry, added] = m_pages.try_emplace(name.toStr());
    if (added) {
        // With an old-style /Dests dictionary the engine never looks in the tree first.
        std::optional<Destination> dest;
        if (m_xref && !catalog.getDests()->isDict())
            dest = fromNameTree(name);
        if (!dest)
            dest = pageTargetOf(findNamedDestination(catalog, name));
        if (*dest)
            entry->second = pageOfTarget(**dest, catalog);
    }
    return entry->second;
}

std::optional<NamedDestinationPages::Destination> NamedDestinationPages::fromNameTree(const GooString& name) {
    if (!m_tree) {
        m_tree = readDestinationTree(*m_xref);
        m_streamOf = streamsOfEntries(*m_tree, *m_xref);
        m_streamEntries = entriesByStream(m_streamOf);
    }
    // The engine's binary search (that of bsearch), so that the same entry is found.
    int low = 0;
    int high = m_tree->numEntries();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int order = name.cmp(m_tree->getName(middle));
        if (order < 0) {
            high = middle;
        } else if (order > 0) {
            low = middle + 1;
        } else {
            const bool alone =
                (middle == 0 || name.cmp(m_tree->getName(middle - 1)) != 0) &&
                (middle + 1 == m_tree->numEntries() || name.cmp(m_tree->getName(middle + 1)) != 0);
            if (!alone)
                return std::nullopt;
            return fetchedDestination(middle);
        }
    }
    return std::nullopt;
}

NamedDestinationPages::Destination NamedDestinationPages::fetchedDestination(int index) {
    if (const auto kept = m_fetched.find(index); kept != m_fetched.end()) {
        const Destination dest = kept->second;
        m_fetched.erase(kept);
        return dest;
    }
    const Object value = m_tree->getValue(index)->fetch(m_xref);
    const int stream = m_streamOf[std::size_t(index)];
    // A value that could not be read says nothing good of its stream: the others wait to be asked.
    if (stream < 0 || value.isNull())
        return pageTargetOf(destinationOfValue(value));
    // The stream was just parsed and is the engine's latest cached one: its other entries come
    // from the cache. Each stream is fetched from together once.
    auto entry = std::lower_bound(m_streamEntries.begin(), m_streamEntries.end(), std::pair(stream, 0));
    for (; entry != m_streamEntries.end() && entry->first == stream; ++entry) {
        const int other = entry->second;
        if (m_streamOf[std::size_t(other)] < 0)
            continue;
        m_streamOf[std::size_t(other)] = -1;
        if (other != index)
            m_fetched.emplace(other,
                              pageTargetOf(destinationOfValue(m_tree->getValue(other)->fetch(m_xref))));
    }
    return pageTargetOf(destinationOfValue(value));
}

} // namespace quillon
