#include "raster/font_programs.h"

#include <Error.h>
#include <GfxFont.h>
#include <Object.h>
#include <Stream.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillon {

namespace {

using Program = std::vector<unsigned char>;

struct KeptPrograms {
    std::map<std::pair<int, int>, std::shared_ptr<const Program>> programs; // by object reference
    std::size_t bytes = 0;
    std::size_t reused = 0;
};

// The documents that keep their programs, by cross-reference table. Each drawing thread displays
// a document of its own, so entries are not shared between threads, but the engine may read on
// any of them: the table is guarded. The lock is held only to look up and to store, never while a
// program is decoded or copied.
class ProgramTable {
  public:
    void open(XRef* xref) {
        std::lock_guard lock(m_lock);
        m_documents[xref] = KeptPrograms();
    }
    void close(XRef* xref) {
        std::lock_guard lock(m_lock);
        m_documents.erase(xref);
    }
    // Null when the document keeps no programs or not this one.
    std::shared_ptr<const Program> find(XRef* xref, Ref ref) {
        std::lock_guard lock(m_lock);
        const auto document = m_documents.find(xref);
        if (document == m_documents.end())
            return nullptr;
        KeptPrograms& kept = document->second;
        const auto known = kept.programs.find({ref.num, ref.gen});
        if (known == kept.programs.end())
            return nullptr;
        ++kept.reused;
        return known->second;
    }
    void keep(XRef* xref, Ref ref, const Program& program) {
        std::lock_guard lock(m_lock);
        const auto document = m_documents.find(xref);
        if (document == m_documents.end())
            return;
        KeptPrograms& kept = document->second;
        if (kept.bytes + program.size() > FontPrograms::kMaxBytes)
            return;
        if (kept.programs.try_emplace({ref.num, ref.gen}, std::make_shared<const Program>(program)).second)
            kept.bytes += program.size();
    }
    std::size_t keptCount(XRef* xref) {
        std::lock_guard lock(m_lock);
        const auto document = m_documents.find(xref);
        return document == m_documents.end() ? 0 : document->second.programs.size();
    }
    std::size_t reuseCount(XRef* xref) {
        std::lock_guard lock(m_lock);
        const auto document = m_documents.find(xref);
        return document == m_documents.end() ? 0 : document->second.reused;
    }

  private:
    std::mutex m_lock;
    std::unordered_map<XRef*, KeptPrograms> m_documents;
};

ProgramTable& programTable() {
    static ProgramTable table;
    return table;
}

} // namespace

FontPrograms::FontPrograms(XRef* xref) : m_xref(xref) {
    programTable().open(xref);
}

FontPrograms::~FontPrograms() {
    programTable().close(m_xref);
}

std::size_t FontPrograms::keptCount() const {
    return programTable().keptCount(m_xref);
}

std::size_t FontPrograms::reuseCount() const {
    return programTable().reuseCount(m_xref);
}

} // namespace quillon

// The engine's reader of an embedded font program, defined here in place of the engine's own: the
// engine calls it through its exported name, so this definition, linked into the program or
// library, is the one it reaches. It reads as the engine's does and keeps the result for documents
// that have a FontPrograms object.
std::optional<std::vector<unsigned char>> GfxFont::readEmbFontFile(XRef* xref) {
    if (std::shared_ptr<const quillon::Program> kept = quillon::programTable().find(xref, embFontID))
        return *kept;
    Object reference(embFontID);
    Object program = reference.fetch(xref);
    if (!program.isStream()) {
        error(errSyntaxError, -1, "Embedded font file is not a stream");
        embFontID = Ref::INVALID();
        return {};
    }
    Stream* stream = program.getStream();
    std::vector<unsigned char> bytes = stream->toUnsignedChars();
    stream->close();
    quillon::programTable().keep(xref, embFontID, bytes);
    return bytes;
}
