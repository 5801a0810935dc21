#include "raster/font_programs.h"

#include "raster/document_table.h"

#include <Error.h>
#include <GfxFont.h>
#include <Object.h>
#include <Stream.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quillon {

namespace {

using Program = std::vector<unsigned char>;

// The programs of the documents that keep them, by object reference.
using ProgramTable = DocumentTable<std::pair<int, int>, const Program>;

ProgramTable& programTable() {
    static ProgramTable table(FontPrograms::kMaxBytes);
    return table;
}

bool isFlateName(const Object& name) {
    return name.isName("FlateDecode") || name.isName("Fl");
}

// The program of a stream stored with the Flate filter alone, inflated by zlib, which takes a
// fraction of the engine's own inflater's time. Nullopt for anything else (other or more filters,
// a predictor, a damaged stream, a checksum that does not match): the engine's streams read those,
// so the bytes are the engine's in every case.
std::optional<Program> inflatedByZlib(Stream& stream) {
    Dict* dict = stream.getKind() == strFlate ? stream.getDict() : nullptr;
    Stream* compressed = stream.getNextStream();
    if (!dict || !compressed)
        return std::nullopt;
    const Object filter = dict->lookup("Filter");
    const bool flateAlone = isFlateName(filter) || (filter.isArray() && filter.arrayGetLength() == 1 &&
                                                    isFlateName(filter.arrayGet(0)));
    if (!flateAlone || !dict->lookup("DecodeParms").isNull() || !dict->lookup("DP").isNull())
        return std::nullopt;
    std::vector<unsigned char> input = compressed->toUnsignedChars();
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK)
        return std::nullopt;
    Program output(std::max<std::size_t>(input.size() * 4, 4096));
    inflater.next_in = input.data();
    inflater.avail_in = uInt(input.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (inflater.total_out == output.size())
            output.resize(output.size() * 2);
        inflater.next_out = output.data() + inflater.total_out;
        inflater.avail_out = uInt(output.size() - inflater.total_out);
        status = inflate(&inflater, Z_NO_FLUSH);
    }
    output.resize(inflater.total_out);
    inflateEnd(&inflater);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return output;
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
    if (std::shared_ptr<const quillon::Program> kept =
            quillon::programTable().find(xref, {embFontID.num, embFontID.gen}))
        return *kept;
    Object reference(embFontID);
    Object program = reference.fetch(xref);
    if (!program.isStream()) {
        error(errSyntaxError, -1, "Embedded font file is not a stream");
        embFontID = Ref::INVALID();
        return {};
    }
    Stream* stream = program.getStream();
    std::optional<std::vector<unsigned char>> inflated = quillon::inflatedByZlib(*stream);
    std::vector<unsigned char> bytes = inflated ? std::move(*inflated) : stream->toUnsignedChars();
    stream->close();
    quillon::programTable().keep(xref, {embFontID.num, embFontID.gen}, bytes.size(),
                                 [&bytes] { return std::make_shared<const quillon::Program>(bytes); });
    return bytes;
}
