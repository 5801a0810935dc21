// PDF bytes against the scan that refuses files before the engine opens them: whatever table the
// engine builds while it opens the document and walks its pages, the scan must have found a claim
// at least that large. Otherwise a file could pass the scan and still make the engine size its
// table for any number it likes.
#include "export/object_number_claims.h"

#include <ErrorCodes.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <XRef.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Only documents whose table stays small are opened: the run stays fast, and larger claims are
// refused by the converter anyway.
constexpr std::int64_t kOpenedUpTo = 1 << 20;

// The engine's rebuilding sizes its table in steps of 256 entries.
std::int64_t tableSizeFor(std::int64_t largestClaim) {
    return (largestClaim + 1 + 255) & ~std::int64_t(255);
}

void quiet(ErrorCategory, Goffset, const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool initialised = [] {
        globalParams = std::make_unique<GlobalParams>();
        setErrorCallback(quiet);
        return true;
    }();
    (void)initialised;

    std::vector<char> bytes(data, data + size);
    const std::int64_t claim = quillon::LargestClaimedObjectNumber({bytes.data(), bytes.size()});
    if (claim > kOpenedUpTo)
        return 0;
    auto* stream = new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull));
    PDFDoc document(stream);
    const auto check = [&] {
        if (document.getXRef() && document.getXRef()->getNumObjects() > tableSizeFor(claim))
            std::abort();
    };
    check();
    if (!document.isOk())
        return 0;
    // Pages and their resources are looked up through the table: a failed lookup rebuilds it.
    const int pages = std::min(document.getNumPages(), 4);
    for (int page = 1; page <= pages; ++page) {
        if (Page* p = document.getPage(page)) {
            Object contents = p->getContents();
            (void)contents;
        }
    }
    check();
    return 0;
}
