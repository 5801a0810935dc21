// The record behind a DocumentHandle of the C interface, and the check every export makes on it.
#pragma once

#include "platform/written_bytes.h"
#include "quillon/quillon.h"
#include "raster/engine_params.h"
#include "raster/page_output_dev.h"

#include <PDFDoc.h>
#include <goo/GooString.h>

#include <cstdint>
#include <memory>

inline constexpr float kHandleMagic = 1.3f;
inline constexpr char kHandleVersion[] = "20020108";

// The magic comes first: callers may hand us any pointer, and the check reads only those four bytes.
struct DocumentHandle {
    float magic = kHandleMagic;
    char version[16] = {};
    std::unique_ptr<PDFDoc> document;
    GooString* fileName = nullptr; // owned by document
    std::unique_ptr<GooString> ownerPassword;
    std::unique_ptr<GooString> userPassword;
    std::int32_t zoom = 0;
    std::unique_ptr<quillon::PageOutputDev> device;
    // The page displayed last, -1 before the first display: the engine does not keep it.
    int lastDisplayedPage = -1;
    // Keeps the engine configuration alive while the document is open.
    std::unique_ptr<quillon::EngineConfiguration> engine;
    // What the files written for this document may take on disk, by its page count.
    std::unique_ptr<quillon::WrittenBytesBudget> writtenBytes;

    ~DocumentHandle();
};

namespace quillon {

// True when the pointer is not null and its first four bytes, read as a float, equal 1.3.
bool isLiveHandle(const DocumentHandle* handle);

} // namespace quillon
