// Pictures of pages that draw nothing into them: such a picture is the plain background, so every
// one of the same size, colour and encoding is the same JPEG. The encoder's result for the first is
// kept and written again for the others, sparing a bitmap file and an encoder run per text page.
#pragma once

#include "quillon/quillon.h"

#include <string>

namespace quillon {

// False when no element of the page paints into the picture: only horizontal text and clip changes.
bool DrawsIntoPicture(const PageObject& page);

// Everything the encoder's output for a blank picture depends on.
struct BlankPictureKey {
    int width = 0;
    int height = 0;
    int background = 0;
    int quality = 0;
    bool grayscale = false;
    std::string encoder; // the program's path

    friend bool operator==(const BlankPictureKey&, const BlankPictureKey&) = default;
};

// Writes the kept JPEG for key as path; false when none is kept for key or the file cannot be
// written (it is then removed: no half picture is left).
bool WriteKeptBlankPicture(const BlankPictureKey& key, const std::string& path);

// Keeps the JPEG file at path as the picture for key, when it was written.
void KeepBlankPicture(const BlankPictureKey& key, const std::string& path);

} // namespace quillon
