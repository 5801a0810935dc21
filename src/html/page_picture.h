// The page's background picture on disk: drawn into a bitmap, saved as a BMP file beside the page,
// turned into the page's JPEG file by the encoder program, and the BMP file removed again.
#pragma once

#include "html/page_background.h"
#include "quillon/quillon.h"

#include <string>
#include <vector>

namespace quillon {

// The files of a page, named after its HTML file: /out/pg_0003.htm gives /out/pg_0003.bmp and
// /out/pg_0003.jpg.
struct PictureFiles {
    std::string bitmap;
    std::string picture;
};
PictureFiles PictureFilesOf(const std::string& htmlPath);

// The encoder's words: the program "jpeg" in the program folder, "-outfile" and the picture,
// "-grayscale" when asked, "-quality" and the quality when it lies in 1..100 (otherwise the
// encoder's own default), then the bitmap.
std::vector<std::string> EncoderCommandLine(const PictureFiles& files, int quality, bool grayscale);

// Draws the page's background in the background colour of the settings, saves it as a 24-bit BMP
// file, runs the encoder with the quality and grey setting of the settings and deletes the BMP
// file again. When the bitmap cannot be made no BMP is written; the encoder runs all the same.
// Returns when the picture is written, unless an OverlappedPictureEncoding is alive. paintedEarly,
// when given, holds the picture of page as far as it was painted while page was recorded.
void MakePagePicture(const PageObject& page, const PictureFiles& files, PagePicture* paintedEarly = nullptr);

// While an object of this class lives, MakePagePicture returns once the picture is drawn: saving it
// as the BMP file, encoding it and deleting the BMP file go on on the machine's other core while
// the next page is read and drawn. At most two pictures are in flight at a time; a page that draws
// what one of them draws gets that picture when it is written. All are written at the latest by
// Finish or the destructor. For the thread that converts the pages only.
class OverlappedPictureEncoding {
  public:
    OverlappedPictureEncoding();
    ~OverlappedPictureEncoding();
    OverlappedPictureEncoding(const OverlappedPictureEncoding&) = delete;
    OverlappedPictureEncoding& operator=(const OverlappedPictureEncoding&) = delete;

    // Says that the next picture is the last one: nothing drawn after it would be held up by saving
    // it on the calling thread, so it is saved there and its encoder started at once.
    void LastPictureNext();

    // Waits for the picture still being encoded; afterwards every picture is written.
    void Finish();
};

} // namespace quillon
