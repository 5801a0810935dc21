#include "raster/tiling_pattern.h"

#include <Stream.h>
#include <XRef.h>

#include <vector>

namespace quillon {

namespace {

// Larger content (an image in the cell) is left to the engine rather than held twice.
constexpr std::size_t kMostContentBytes = std::size_t(1) << 20;

// The content stream's bytes as the engine's parser would read them; false when it cannot be read
// whole.
bool readContent(Object& content, std::vector<char>& bytes) {
    if (!content.isStream())
        return false;
    Stream* stream = content.getStream();
    stream->reset();
    unsigned char chunk[4096];
    bool whole = true;
    for (;;) {
        const int got = stream->doGetChars(int(sizeof chunk), chunk);
        if (got <= 0)
            break;
        if (bytes.size() + std::size_t(got) > kMostContentBytes) {
            whole = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    stream->close();
    return whole;
}

// The pattern's resources with the graphics states and colour spaces they name looked up once.
// The engine looks a name up in the resources of the form being drawn, which for a tile are made
// anew each time: a name that refers to an object read it from the file for every tile.
Object resolvedResources(XRef* xref, Dict* resources) {
    if (!resources)
        return Object(objNull);
    Dict* const copy = resources->copy(xref);
    for (const char* kind : {"ExtGState", "ColorSpace"}) {
        Object named = copy->lookup(kind);
        if (!named.isDict())
            continue;
        Dict* const direct = named.getDict()->copy(xref);
        for (int i = 0; i < direct->getLength(); ++i)
            direct->set(direct->getKey(i), direct->getVal(i));
        copy->set(kind, Object(direct));
    }
    return Object(copy);
}

} // namespace

bool drawTiles(Gfx& gfx, GfxTilingPattern& pattern, const double* matrix, int x0, int y0, int x1, int y1,
               double xStep, double yStep, const std::function<bool()>& stop) {
    std::vector<char> bytes;
    if (!readContent(*pattern.getContentStream(), bytes))
        return false;
    Stream* const inMemory =
        new MemStream(bytes.data(), 0, Goffset(bytes.size()),
                      Object(pattern.getContentStream()->streamGetDict()->copy(gfx.getXRef())));
    Object content(inMemory);

    // The tiles' forms bring no resources of their own: the pattern's, made once, serve them all.
    Object resources = resolvedResources(gfx.getXRef(), pattern.getResDict());
    gfx.pushResources(resources.isDict() ? resources.getDict() : nullptr);
    double tile[6] = {matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]};
    bool stopped = false;
    for (int yi = y0; yi < y1 && !stopped; ++yi) {
        for (int xi = x0; xi < x1 && !(stopped = stop()); ++xi) {
            // As the engine computes each tile's matrix, so that every coordinate comes out the same.
            const double x = xi * xStep;
            const double y = yi * yStep;
            tile[4] = x * matrix[0] + y * matrix[2] + matrix[4];
            tile[5] = x * matrix[1] + y * matrix[3] + matrix[5];
            gfx.drawForm(&content, nullptr, tile, pattern.getBBox());
        }
    }
    gfx.popResources();
    return true;
}

} // namespace quillon
