// The limits no PDF can make the converter pass, in one place. A page that reaches one keeps what
// it drew up to there and the conversion goes on with the next page; the user is told which page
// and which limit.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace quillon {

// Memory one page may take for what it draws: its recorded elements with their points, texts,
// pixels and clip data, and the pixel blocks of its images while they are read. A page of a book
// scanned at 600 dpi needs about 140 MB.
inline constexpr std::uint64_t kPageMemoryLimit = std::uint64_t(256) << 20;

// The largest bitmap or image, in pixels, that is ever allocated: a hostile page or image size is
// refused like a failed allocation instead of exhausting memory.
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t(256) * 1024 * 1024;

// The largest object number a file may name, PDF's own limit. The engine keeps a table entry of 40
// bytes for every number up to the largest it meets: 320 MB at this limit. A file that names a
// larger one is refused as damaged before the engine reads it.
inline constexpr std::int64_t kMaxObjectNumber = 8388607;

// Time the engine may take to display one page; real pages take well under a second.
inline constexpr std::chrono::milliseconds kPageTimeLimit{30000};

// Bytes of all files written for one document: a base for the site's own files and its bookmarks,
// and an allowance per converted page for its HTML page and picture (or its bitmap file).
inline constexpr std::uint64_t kWrittenBytesBase = std::uint64_t(64) << 20;
inline constexpr std::uint64_t kWrittenBytesPerPage = std::uint64_t(128) << 20;

constexpr std::uint64_t WrittenBytesLimit(std::uint64_t pageCount) {
    return kWrittenBytesBase + kWrittenBytesPerPage * pageCount;
}

// Bytes of the files that keep encoded stencil masks, per open document.
inline constexpr std::uint64_t kMaskFileBytesPerDocument = std::uint64_t(8) << 20;

// Limits of the outline walk. Real outlines stay far below them; a damaged or hostile one (an item
// chain that leads back to itself, nesting thousands deep, millions of items) is cut off there.
inline constexpr int kMaxOutlineDepth = 64;
inline constexpr int kMaxOutlineItems = 100000;
// Titles longer than this many characters are cut (and end in an ellipsis): a tree entry of a
// thousand characters already fills several screens.
inline constexpr std::size_t kMaxOutlineTitleLength = 500;
// The outline file ends before the item that would make it larger: a few hundred bytes of PDF that
// name one long title a thousand times must not turn into a hundred megabytes of files and memory.
inline constexpr std::size_t kMaxOutlineFileSize = 4u << 20;

} // namespace quillon
