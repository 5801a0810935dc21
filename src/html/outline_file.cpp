#include "html/outline_file.h"

#include "html/text_file.h"
#include "platform/code_page.h"
#include "platform/program_writes.h"
#include "platform/user_dirs.h"
#include "raster/named_destination.h"

#include <Catalog.h>
#include <Link.h>
#include <Object.h>
#include <PDFDoc.h>
#include <PDFDocEncoding.h>
#include <goo/GooString.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace quillon {

namespace {

// State of one walk through the outline tree.
struct OutlineWalk {
    Catalog& catalog;
    std::FILE* file;
    int depth = -1; // the level being written; -1 outside the walk
    int items = 0;
    std::size_t bytes = 0; // written to the file so far
    bool full = false;     // the next line would have passed kMaxOutlineFileSize
    std::set<Ref> seen;
    std::map<Ref, int> pageNumbers; // page object -> page number, filled at the first use
    bool pagesIndexed = false;

    // False once the item was written before (the outline loops) or the item limit is reached.
    bool enter(const Object& link) {
        if (items >= kMaxOutlineItems || full)
            return false;
        if (link.isRef() && !seen.insert(link.getRef()).second)
            return false;
        ++items;
        return true;
    }

    // The page number from 1 of a page object, 0 when it is no page of the document. One table for
    // the whole walk: looking each reference up in the page tree again would cost pages x items.
    int pageOf(Ref page) {
        if (!pagesIndexed) {
            pagesIndexed = true;
            const int count = catalog.getNumPages();
            for (int number = 1; number <= count; ++number)
                if (const Ref* ref = catalog.getPageRef(number))
                    pageNumbers.emplace(*ref, number);
        }
        const auto found = pageNumbers.find(page);
        return found == pageNumbers.end() ? 0 : found->second;
    }
};

// The fraction dropped, and held inside int: coordinates in a PDF may be anything.
int truncated(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

std::unique_ptr<LinkDest> destinationFromArray(const Object& array) {
    auto dest = std::make_unique<LinkDest>(array.getArray());
    return dest->isOk() ? std::move(dest) : nullptr;
}

std::unique_ptr<LinkDest> resolveDestination(const Object& dest, Catalog& catalog) {
    if (dest.isArray())
        return destinationFromArray(dest);
    if (dest.isString())
        return findNamedDestination(catalog, *dest.getString());
    if (dest.isName())
        return findNamedDestination(catalog, GooString(dest.getName()));
    if (dest.isDict()) {
        const Object inner = dest.dictLookup("D");
        if (inner.isArray())
            return destinationFromArray(inner);
    }
    return nullptr;
}

// From /Dest, or else from a GoTo action in /A. Named destinations, as strings or names, are
// resolved in both places: documents made with hyperref, for one, name every outline target.
// Other actions (GoToR, URI, ...) lead nowhere in this document.
std::unique_ptr<LinkDest> destinationOf(const Object& item, Catalog& catalog) {
    const Object dest = item.dictLookup("Dest");
    if (!dest.isNull())
        return resolveDestination(dest, catalog);
    const Object action = item.dictLookup("A");
    if (!action.isDict() || !action.dictLookup("S").isName("GoTo"))
        return nullptr;
    return resolveDestination(action.dictLookup("D"), catalog);
}

void writeItemLine(const Object& item, OutlineWalk& walk) {
    std::string line;
    const Object title = item.dictLookup("Title");
    if (title.isString()) {
        line.assign(static_cast<std::size_t>(walk.depth), '\t');
        const std::string text = outlineTitleText(*title.getString());
        line += text.empty() ? " " : text;
    }
    if (const auto dest = destinationOf(item, walk.catalog)) {
        const int page = dest->isPageRef() ? walk.pageOf(dest->getPageRef()) : dest->getPageNum();
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, "<>,%d,%d,%d,%d,%d,%d,%d,%d,%d", page,
                      truncated(dest->getLeft()), truncated(dest->getTop()), truncated(dest->getRight()),
                      truncated(dest->getBottom()), truncated(dest->getZoom()), dest->getChangeLeft() ? 1 : 0,
                      dest->getChangeTop() ? 1 : 0, dest->getChangeZoom() ? 1 : 0);
        line += numbers;
    }
    line += "\r\n";
    if (walk.bytes + line.size() > kMaxOutlineFileSize) {
        walk.full = true;
        return;
    }
    walk.bytes += line.size();
    std::fwrite(line.data(), 1, line.size(), walk.file);
}

// One level of the outline and, depth first, the levels below it. Each item is written once: a
// /Next or /First that leads back to an item already written ends that chain.
void WriteOutlineItems(const Object& dictionary, OutlineWalk& walk) {
    if (!dictionary.dictLookup("First").isDict() || !dictionary.dictLookup("Last").isDict())
        return;
    if (walk.depth + 1 >= kMaxOutlineDepth)
        return;
    ++walk.depth;
    Object link = dictionary.dictLookupNF("First").copy();
    Object item = dictionary.dictLookup("First");
    while (item.isDict() && walk.enter(link)) {
        writeItemLine(item, walk);
        if (walk.full)
            break;
        if (item.getDict()->hasKey("First") && item.getDict()->hasKey("Last"))
            WriteOutlineItems(item, walk);
        link = item.dictLookupNF("Next").copy();
        item = item.dictLookup("Next");
    }
    --walk.depth;
}

// The outline dictionary of a document that has items to write (its Count is positive); else null.
Object outlineRoot(PDFDoc& document) {
    Catalog* catalog = document.getCatalog();
    if (!catalog || !catalog->isOk())
        return Object();
    const Object catalogDict = document.getXRef()->getCatalog();
    if (!catalogDict.isDict())
        return Object();
    Object outlines = catalogDict.dictLookup("Outlines");
    if (!outlines.isDict())
        return Object();
    const Object count = outlines.dictLookup("Count");
    return count.isInt() && count.getInt() > 0 ? std::move(outlines) : Object();
}

// Writes the items under outlines into fd's file and closes it; false when writing failed.
bool writeOutlineInto(int fd, const Object& outlines, Catalog& catalog) {
    UniqueFile file(fdopen(fd, "wb"));
    if (!file) {
        close(fd);
        return false;
    }
    OutlineWalk walk{catalog, file.get(), -1, 0, 0, false, {}, {}, false};
    WriteOutlineItems(outlines, walk);
    return !std::ferror(file.get()) && std::fclose(file.release()) == 0;
}

// Writes the outline into a new file beside path and then puts it in path's place, so that a reader
// never sees half a file and a link planted at path is replaced, not followed.
bool writeOutline(const std::string& path, const Object& outlines, Catalog& catalog) {
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    if (!writeOutlineInto(fd, outlines, catalog) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string outlineFilePath() {
    return writtenProgramFile("outlines.txt", userCacheDirectory());
}

std::string outlineTitleText(const GooString& title) {
    const std::string& bytes = title.toStr();
    std::u16string text;
    if (bytes.size() >= 2 && title.hasUnicodeMarker()) {
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const char16_t unit = static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                                        static_cast<unsigned char>(bytes[i + 1]));
            if (unit == 0)
                break;
            text += unit == u'"' ? u' ' : unit;
        }
    } else {
        for (const char byte : bytes) {
            if (byte == 0)
                break;
            const Unicode mapped = pdfDocEncoding[static_cast<unsigned char>(byte)];
            text +=
                mapped == 0 ? u'?' : static_cast<char16_t>(mapped); // codes PDFDocEncoding leaves undefined
        }
    }
    if (text.size() > kMaxOutlineTitleLength) {
        std::size_t cut = kMaxOutlineTitleLength - 1;
        if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF)
            --cut; // not between the halves of a surrogate pair
        text.resize(cut);
        text += u'\u2026';
    }
    for (auto& c : text)
        if (c < 0x20 || c == 0x7F)
            c = u' ';
    // Characters the code page lacks are written as references; an ampersand that would read as the
    // start of one is written as a reference itself, so a title's own "&#" comes back as it was.
    for (std::size_t at = text.find(u"&#"); at != std::u16string::npos; at = text.find(u"&#", at + 5))
        text.replace(at, 1, u"&#38;");
    // The reader takes the first "<>," of a line as the start of the destination's numbers.
    for (std::size_t at = text.find(u"<>,"); at != std::u16string::npos; at = text.find(u"<>,", at + 7))
        text.replace(at, 1, u"&#60;");
    return wideToCodePage(text, Unmappable::Reference);
}

int WriteOutlineFile(PDFDoc& document, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    const std::string path = outlineFilePath();
    if (path.empty() || path.size() >= static_cast<std::size_t>(size)) {
        buffer[0] = '\0';
        return 0;
    }
    unlink(path.c_str());
    const Object outlines = outlineRoot(document);
    const bool written = outlines.isDict() && writeOutline(path, outlines, *document.getCatalog());
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return written ? 1 : 0;
}

PrivateOutlineFile::PrivateOutlineFile(PDFDoc& document) {
    const Object outlines = outlineRoot(document);
    if (!outlines.isDict())
        return;
    // A runtime folder named by the session may still be closed to us (another user's, after su).
    int fd = -1;
    std::string path;
    for (const std::string& folder : {userRuntimeDirectory(), userCacheDirectory()}) {
        path = folder + "/outlines-XXXXXX";
        if (makeDirectories(folder, 0700) && (fd = mkstemp(path.data())) >= 0)
            break; // mode 0600: no other user reads the bookmarks
    }
    if (fd < 0)
        return;
    if (writeOutlineInto(fd, outlines, *document.getCatalog()))
        m_path = std::move(path);
    else
        unlink(path.c_str());
}

PrivateOutlineFile::~PrivateOutlineFile() {
    if (!m_path.empty())
        unlink(m_path.c_str());
}

} // namespace quillon
