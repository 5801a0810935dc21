// What documents keep of the engine's work while they are open, shared by every thread: the
// engine reaches the readers and constructors this program puts in place of its own through their
// names alone, with nothing but the document's cross-reference table to say whose work it is.
#pragma once

#include <XRef.h>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace quillon {

// Values by key for each document that keeps them, up to maxBytes a document. Each drawing
// thread displays a document of its own, so a document's values are used on one thread, but the
// table is shared: it is guarded, and the lock is held only to look up and to store.
template <typename Key, typename Value> class DocumentTable {
  public:
    explicit DocumentTable(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

    void open(XRef* xref) {
        std::lock_guard lock(m_lock);
        m_documents[xref] = Kept();
    }
    // The values are released outside the lock: they may hold objects of their document.
    void close(XRef* xref) {
        Kept closed;
        std::lock_guard lock(m_lock);
        if (const auto document = m_documents.find(xref); document != m_documents.end()) {
            closed = std::move(document->second);
            m_documents.erase(document);
        }
    }
    // Null when the document keeps nothing or not this key.
    std::shared_ptr<Value> find(XRef* xref, const Key& key) {
        std::lock_guard lock(m_lock);
        const auto document = m_documents.find(xref);
        if (document == m_documents.end())
            return nullptr;
        Kept& kept = document->second;
        const auto known = kept.values.find(key);
        if (known == kept.values.end())
            return nullptr;
        ++kept.reused;
        return known->second;
    }
    // Keeps what make() returns, a value of about bytes, when the document keeps values, has none
    // for key yet and has room for it; make() runs only then.
    template <typename Make> void keep(XRef* xref, Key key, std::size_t bytes, Make make) {
        std::lock_guard lock(m_lock);
        const auto document = m_documents.find(xref);
        if (document == m_documents.end())
            return;
        Kept& kept = document->second;
        if (kept.bytes + bytes > m_maxBytes || kept.values.count(key))
            return;
        kept.values.emplace(std::move(key), make());
        kept.bytes += bytes;
    }
    std::size_t keptCount(XRef* xref) {
        std::lock_guard lock(m_lock);
        const auto document = m_documents.find(xref);
        return document == m_documents.end() ? 0 : document->second.values.size();
    }
    std::size_t reuseCount(XRef* xref) {
        std::lock_guard lock(m_lock);
        const auto document = m_documents.find(xref);
        return document == m_documents.end() ? 0 : document->second.reused;
    }

  private:
    struct Kept {
        std::map<Key, std::shared_ptr<Value>> values;
        std::size_t bytes = 0;
        std::size_t reused = 0;
    };

    const std::size_t m_maxBytes;
    std::mutex m_lock;
    std::unordered_map<XRef*, Kept> m_documents;
};

} // namespace quillon
