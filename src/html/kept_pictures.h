// Pictures the encoder made before, written again for pages that draw the same. A page's picture
// follows from what its elements draw, the page's size and colour and the encoding: a page that
// draws nothing into it (a text page) or exactly what an earlier page drew (a running rule, a
// slide's background) gets the earlier page's JPEG, without a bitmap file or an encoder run.
#pragma once

#include "quillon/quillon.h"

#include <optional>
#include <string>

namespace quillon {

// False when no element of the page paints into the picture: only horizontal text and clip changes.
bool DrawsIntoPicture(const PageObject& page);

// Everything the encoder's output for a page's picture depends on.
struct PictureKey {
    int width = 0;
    int height = 0;
    int background = 0;
    int quality = 0;
    bool grayscale = false;
    std::string encoder; // the program's path
    std::string drawing; // what the page's elements draw (PictureDrawing); empty when nothing

    friend bool operator==(const PictureKey&, const PictureKey&) = default;
};

// What the elements of the page draw into its picture, in drawing order, as bytes that are equal
// exactly when the drawings are; empty when nothing is drawn. nullopt when they take too many bytes
// to be worth keeping (images above a quarter megabyte): such pictures are always encoded.
std::optional<std::string> PictureDrawing(const PageObject& page);

// Writes the kept JPEG for key as path; false when none is kept for key or the file cannot be
// written (it is then removed: no half picture is left).
bool WriteKeptPicture(const PictureKey& key, const std::string& path);

// Keeps the JPEG file at path as the picture for key, when it was written.
void KeepPicture(PictureKey key, const std::string& path);

// Forgets the kept pictures of pages that drew: they serve the pages of one file. The blank
// picture stays.
void ForgetDrawnPictures();

} // namespace quillon
