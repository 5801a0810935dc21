// Files that keep DCT-encoded stencil masks as they are: "<folder text>-NNN.jpg", numbered from 0
// for the life of the device, in the user's private cache folder.
#pragma once

#include <Object.h>
#include <Stream.h>

#include <string>

namespace quillon {

// $XDG_CACHE_HOME/quillon/tmp (default ~/.cache/quillon/tmp): the text the file names start with.
std::string defaultMaskFolderText();

class MaskFiles {
  public:
    explicit MaskFiles(std::string folderText);

    // Copies the encoded bytes below the DCT filter into the next file. The number is used up even
    // when the file cannot be made; false then. An inline image is copied up to its JPEG end
    // marker, so that the content stream around it stays readable.
    bool write(Stream* str, bool inlineImg);

    const std::string& folderText() const { return m_folderText; }
    // The name of the file written last (or tried last).
    const std::string& fileName() const { return m_fileName; }
    int counter() const { return m_counter; }

  private:
    std::string m_folderText;
    std::string m_fileName;
    int m_counter = 0;
};

} // namespace quillon
