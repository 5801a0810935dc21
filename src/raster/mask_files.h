// Files that keep DCT-encoded stencil masks as they are: "<folder text>-NNN.jpg", numbered from 0
// for the life of the document, in the user's private cache folder. The devices of all threads that
// draw pages of the document share them.
#pragma once

#include <Object.h>
#include <Stream.h>

#include "platform/resource_limits.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace quillon {

// $XDG_CACHE_HOME/quillon/tmp (default ~/.cache/quillon/tmp): the text the file names start with.
std::string defaultMaskFolderText();

class MaskFiles {
  public:
    explicit MaskFiles(std::string folderText, std::uint64_t maxBytes = kMaskFileBytesPerDocument);

    // Copies the encoded bytes below the DCT filter into the next file. A mask object kept once
    // (ref names it) is not kept again. The number is used up even when the file cannot be made;
    // false then. An inline image is read up to its JPEG end marker, so that the content stream
    // around it stays readable. Once the files would pass maxBytes together no further file is
    // made.
    bool write(Stream* str, bool inlineImg, const Object* ref = nullptr);

    // Whether a mask was left out because the files had reached their bound.
    bool full() const;

    const std::string& folderText() const { return m_folderText; }
    // The name of the file written last (or tried last).
    std::string fileName() const;
    int counter() const;

  private:
    mutable std::mutex m_lock; // over everything below the folder text
    const std::string m_folderText;
    std::string m_fileName;
    int m_counter = 0;
    std::uint64_t m_maxBytes;
    std::uint64_t m_bytes = 0;
    bool m_full = false;
    std::set<std::pair<int, int>> m_kept; // object numbers and generations of the masks kept
};

} // namespace quillon
