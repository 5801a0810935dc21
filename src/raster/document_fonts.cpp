#include "raster/document_fonts.h"

#include "raster/document_table.h"

#include <CharCodeToUnicode.h>
#include <Dict.h>
#include <Error.h>
#include <Gfx.h>
#include <GfxFont.h>
#include <Object.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace quillon {

namespace {

// A font as a page's resources name it: its object and the tag the page calls it by (the engine's
// fonts carry their tag, and a page finds its fonts by it).
struct FontName {
    Ref ref;
    std::string tag;

    friend bool operator<(const FontName& a, const FontName& b) {
        return std::tie(a.ref.num, a.ref.gen, a.tag) < std::tie(b.ref.num, b.ref.gen, b.tag);
    }
};

// About what a font holds: a simple font's widths, encoding and glyph names take some 24 KB (measured
// on pdfTeX's fonts), and a font's Unicode map and a CID font's map of CIDs to glyphs come on top.
std::size_t approximateSize(const GfxFont& font) {
    std::size_t bytes = 24 << 10;
    if (const CharCodeToUnicode* toUnicode = font.getToUnicode())
        bytes += std::size_t(toUnicode->getLength()) * sizeof(Unicode);
    if (font.isCIDFont())
        bytes += std::size_t(static_cast<const GfxCIDFont&>(font).getCIDToGIDLen()) * sizeof(int);
    return bytes;
}

// The fonts of the documents that keep them.
using FontTable = DocumentTable<FontName, GfxFont>;

FontTable& fontTable() {
    static FontTable table(DocumentFonts::kMaxBytes);
    return table;
}

// The engine's hash of a font object that has no reference of its own (FNV-1a over its types,
// values and keys), which becomes the font's number: the same bytes in the same order.
class FontObjectHash {
  public:
    void add(const Object& object) {
        switch (object.getType()) {
        case objBool:
            add('b');
            add(char(object.getBool() ? 1 : 0));
            break;
        case objInt:
            add('i');
            addValue(object.getInt());
            break;
        case objReal:
            add('r');
            addValue(object.getReal());
            break;
        case objString:
            add('s');
            addBytes(object.getString()->c_str(), std::size_t(object.getString()->getLength()));
            break;
        case objName:
            add('n');
            addBytes(object.getName(), std::strlen(object.getName()));
            break;
        case objNull:
            add('z');
            break;
        case objArray:
            add('a');
            addValue(object.arrayGetLength());
            for (int i = 0; i < object.arrayGetLength(); ++i)
                add(object.arrayGetNF(i));
            break;
        case objDict:
            add('d');
            addValue(object.dictGetLength());
            for (int i = 0; i < object.dictGetLength(); ++i) {
                addBytes(object.dictGetKey(i), std::strlen(object.dictGetKey(i)));
                add(object.dictGetValNF(i));
            }
            break;
        case objStream:
            // Streams are always indirect: nothing to hash.
            break;
        case objRef:
            add('f');
            addValue(object.getRefNum());
            addValue(object.getRefGen());
            break;
        default:
            add('u');
            break;
        }
    }
    int get31() const { return int((m_hash ^ (m_hash >> 31)) & 0x7fffffff); }

  private:
    void add(char c) {
        m_hash ^= unsigned(c) & 0xff;
        m_hash *= 16777619;
    }
    void addBytes(const char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            add(bytes[i]);
    }
    template <typename T> void addValue(T value) {
        char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        addBytes(bytes, sizeof value);
    }

    unsigned m_hash = 2166136261U;
};

} // namespace

DocumentFonts::DocumentFonts(XRef* xref) : m_xref(xref) {
    fontTable().open(xref);
}

DocumentFonts::~DocumentFonts() {
    fontTable().close(m_xref);
}

std::size_t DocumentFonts::keptCount() const {
    return fontTable().keptCount(m_xref);
}

std::size_t DocumentFonts::reuseCount() const {
    return fontTable().reuseCount(m_xref);
}

} // namespace quillon

// The engine's constructor of a resource dictionary, defined here in place of the engine's own: the
// engine calls it through its exported name, so this definition, linked into the program or
// library, is the one it reaches. It does what the engine's does, in the same order, except that
// the font dictionary below is this file's.
GfxResources::GfxResources(XRef* xrefA, Dict* resDictA, GfxResources* nextA) : gStateCache(2), xref(xrefA) {
    fonts = nullptr;
    if (resDictA) {
        Dict* resDict = resDictA->copy(xref);
        const Object& fontObject = resDict->lookupNF("Font");
        if (fontObject.isRef()) {
            const Object fetched = fontObject.fetch(xref);
            if (fetched.isDict()) {
                Ref ref = fontObject.getRef();
                fonts = new GfxFontDict(xref, &ref, fetched.getDict());
            }
        } else if (fontObject.isDict()) {
            fonts = new GfxFontDict(xref, nullptr, fontObject.getDict());
        }
        xObjDict = resDict->lookup("XObject");
        colorSpaceDict = resDict->lookup("ColorSpace");
        patternDict = resDict->lookup("Pattern");
        shadingDict = resDict->lookup("Shading");
        gStateDict = resDict->lookup("ExtGState");
        propertiesDict = resDict->lookup("Properties");
        delete resDict;
    } else {
        xObjDict.setToNull();
        colorSpaceDict.setToNull();
        patternDict.setToNull();
        shadingDict.setToNull();
        gStateDict.setToNull();
        propertiesDict.setToNull();
    }
    next = nextA;
}

// The engine's font dictionary (internal to the engine, so the constructor above needs one of its
// own): built as the engine builds it, except that a font named by an indirect reference is taken
// from its document's kept fonts when the document keeps them, without fetching or building it.
GfxFontDict::GfxFontDict(XRef* xref, Ref* fontDictRef, Dict* fontDict) {
    fonts.resize(std::size_t(fontDict->getLength()));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const Object& entry = fontDict->getValNF(int(i));
        const char* tag = fontDict->getKey(int(i));
        if (entry.isRef()) {
            if (std::shared_ptr<GfxFont> kept = quillon::fontTable().find(xref, {entry.getRef(), tag})) {
                fonts[i] = std::move(kept);
                continue;
            }
        }
        Object font = entry.fetch(xref);
        if (!font.isDict()) {
            error(errSyntaxError, -1, "font resource is not a dictionary");
            continue;
        }
        Ref ref;
        if (entry.isRef()) {
            ref = entry.getRef();
        } else if (fontDictRef) {
            // Generation numbers have five digits at most: six cannot meet a real one.
            ref.gen = 100000 + fontDictRef->num;
            ref.num = int(i);
        } else {
            ref.gen = 100000;
            ref.num = hashFontObject(&font);
        }
        std::shared_ptr<GfxFont> made = GfxFont::makeFont(xref, tag, ref, font.getDict());
        if (made && !made->isOk())
            made.reset();
        if (made && entry.isRef())
            quillon::fontTable().keep(xref, {ref, tag}, quillon::approximateSize(*made),
                                      [&made] { return made; });
        fonts[i] = std::move(made);
    }
}

int GfxFontDict::hashFontObject(Object* obj) {
    quillon::FontObjectHash hash;
    hash.add(*obj);
    return hash.get31();
}
