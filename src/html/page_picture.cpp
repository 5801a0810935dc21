#include "html/page_picture.h"

#include "html/blank_picture.h"
#include "html/page_background.h"
#include "platform/path_split.h"
#include "platform/process_runner.h"
#include "platform/program_dir.h"
#include "settings/settings.h"
#include "surface/device_context.h"
#include "surface/dib_bitmap.h"

#include <cstdio>
#include <optional>

namespace quillon {

PictureFiles PictureFilesOf(const std::string& htmlPath) {
    const PathParts parts = splitPath(htmlPath);
    const std::string stem = parts.drive + parts.dir + parts.name;
    return PictureFiles{stem + ".bmp", stem + ".jpg"};
}

std::vector<std::string> EncoderCommandLine(const PictureFiles& files, int quality, bool grayscale) {
    std::vector<std::string> words{programFile("jpeg"), "-outfile", files.picture};
    if (grayscale)
        words.push_back("-grayscale");
    if (quality > 0 && quality <= 100) {
        words.push_back("-quality");
        words.push_back(std::to_string(quality));
    }
    words.push_back(files.bitmap);
    return words;
}

namespace {

// A picture whose encoder runs: what remains to do once it has ended.
struct PendingPicture {
    HiddenProcess encoder;
    std::string bitmap;
    std::string picture;
    std::optional<BlankPictureKey> blankKey; // set when the picture is a blank one worth keeping
};

// The encoding state of the converting thread, process-wide like the page state it works on.
struct PictureEncoding {
    bool overlapped = false;
    std::optional<PendingPicture> pending;
};

PictureEncoding& encoding() {
    static PictureEncoding state;
    return state;
}

void finishPendingPicture() {
    std::optional<PendingPicture>& pending = encoding().pending;
    if (!pending)
        return;
    pending->encoder.Wait();
    std::remove(pending->bitmap.c_str());
    if (pending->blankKey)
        KeepBlankPicture(*pending->blankKey, pending->picture);
    pending.reset();
}

} // namespace

void MakePagePicture(const PageObject& page, const PictureFiles& files) {
    const int background = settings::read(settings::BackgroundColor);
    const int quality = settings::read(settings::JpgQuality);
    const bool grayscale = settings::read(settings::Grayscale);
    std::vector<std::string> encoder = EncoderCommandLine(files, quality, grayscale);
    const bool blank = !DrawsIntoPicture(page);
    const BlankPictureKey key{page.width, page.height, background, quality, grayscale, encoder.front()};
    if (blank) {
        finishPendingPicture(); // it may be the blank picture this page can have again
        if (WriteKeptBlankPicture(key, files.picture))
            return;
    }
    {
        DibBitmap bitmap;
        if (bitmap.Create(page.width, page.height)) {
            {
                DeviceContext dc(bitmap);
                dc.FillSolidRect(Rect{0, 0, page.width, page.height}, ColorRef(background));
                dc.SetStretchBltMode(COLORONCOLOR);
                DrawPageBackground(dc, page);
            }
            bitmap.SaveAs(files.bitmap.c_str(), 24);
        }
    }
    // One encoder at a time: the overlap gains from the second core, a third process would not.
    finishPendingPicture();
    encoding().pending = PendingPicture{HiddenProcess(std::move(encoder)), files.bitmap, files.picture,
                                        blank ? std::optional(key) : std::nullopt};
    if (!encoding().overlapped)
        finishPendingPicture();
}

OverlappedPictureEncoding::OverlappedPictureEncoding() {
    encoding().overlapped = true;
}

OverlappedPictureEncoding::~OverlappedPictureEncoding() {
    Finish();
    encoding().overlapped = false;
}

void OverlappedPictureEncoding::Finish() {
    finishPendingPicture();
}

} // namespace quillon
