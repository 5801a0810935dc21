#include "html/page_picture.h"

#include "html/kept_pictures.h"
#include "html/page_background.h"
#include "platform/path_split.h"
#include "platform/process_runner.h"
#include "platform/program_dir.h"
#include "platform/written_bytes.h"
#include "settings/settings.h"
#include "surface/dib_bitmap.h"
#include "surface/page_object.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace quillon {

PictureFiles PictureFilesOf(const std::string& htmlPath) {
    const PathParts parts = splitPath(htmlPath);
    const std::string stem = parts.drive + parts.dir + parts.name;
    return PictureFiles{stem + ".bmp", stem + ".jpg"};
}

std::vector<std::string> EncoderCommandLine(const PictureFiles& files, int quality, bool grayscale) {
    std::vector<std::string> words{helperProgramFile("jpeg"), "-outfile", files.picture};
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

// Saves the drawn picture as the BMP file and starts the encoder on it. Without a bitmap (it could
// not be made) the encoder runs all the same.
HiddenProcess StartEncoding(std::unique_ptr<DibBitmap> bitmap, const PictureFiles& files,
                            const std::vector<std::string>& encoder) {
    if (bitmap)
        bitmap->SaveAsAndDestroy(files.bitmap.c_str()); // its memory then serves the next page's picture
    return HiddenProcess(encoder);
}

// Waits for the encoder and deletes the BMP file again. The picture counts against the document's
// written-bytes budget and goes again when it would pass it; the BMP file, which is gone at once,
// gives its bytes back.
void FinishEncoding(HiddenProcess encoding, const PictureFiles& files) {
    encoding.Wait();
    std::error_code error;
    if (const auto size = std::filesystem::file_size(files.picture, error); !error && !takeWrittenBytes(size))
        std::remove(files.picture.c_str());
    if (const auto size = std::filesystem::file_size(files.bitmap, error); !error) {
        if (std::remove(files.bitmap.c_str()) == 0)
            returnWrittenBytes(size);
    }
}

// Saves the picture, lets the encoder turn it into the JPEG file and deletes the BMP file.
void EncodePicture(std::unique_ptr<DibBitmap> bitmap, const PictureFiles& files,
                   const std::vector<std::string>& encoder) {
    FinishEncoding(StartEncoding(std::move(bitmap), files, encoder), files);
}

// A picture being saved and encoded on a thread of its own: what remains to do once it is written.
struct PendingPicture {
    std::thread work;
    std::string picture;
    std::optional<PictureKey> keptAs; // set when the picture is one worth keeping
    std::vector<std::string> copies;  // later pages that draw the same, to get it once it is written
};

// Pictures handed over and not yet known to be written, the oldest first. Two may be in flight:
// saving, encoding and the next page's drawing then share the two cores without waiting on
// each other page by page.
constexpr std::size_t kPicturesInFlight = 2;

// The encoding state of the converting thread, process-wide like the page state it works on.
struct PictureEncoding {
    bool overlapped = false;
    bool lastPictureNext = false;
    std::deque<PendingPicture> pending;
};

PictureEncoding& encoding() {
    static PictureEncoding state;
    return state;
}

void finishOldestPicture() {
    PendingPicture& oldest = encoding().pending.front();
    if (oldest.work.joinable()) // not when the encoder could not be started
        oldest.work.join();
    if (oldest.keptAs) {
        KeepPicture(*oldest.keptAs, oldest.picture);
        for (const std::string& copy : oldest.copies)
            WriteKeptPicture(*oldest.keptAs, copy);
    }
    encoding().pending.pop_front();
}

// Waits until at most count pictures are still in flight.
void finishPicturesBeyond(std::size_t count) {
    while (encoding().pending.size() > count)
        finishOldestPicture();
}

// The picture still being saved and encoded for key, if any.
PendingPicture* pictureInFlight(const PictureKey& key) {
    auto& pending = encoding().pending;
    const auto same = std::find_if(pending.begin(), pending.end(),
                                   [&](const PendingPicture& p) { return p.keptAs && *p.keptAs == key; });
    return same == pending.end() ? nullptr : &*same;
}

} // namespace

void MakePagePicture(const PageObject& page, const PictureFiles& files, PagePicture* paintedEarly) {
    const int background = settings::read(settings::BackgroundColor);
    const int quality = settings::read(settings::JpgQuality);
    const bool grayscale = settings::read(settings::Grayscale);
    std::vector<std::string> encoder = EncoderCommandLine(files, quality, grayscale);
    // What a page painted early drew is no longer known: its picture is neither kept nor shared.
    std::optional<std::string> drawing = paintedEarly ? std::nullopt : PictureDrawing(page);
    std::optional<PictureKey> key;
    if (drawing) {
        key = PictureKey{.width = page.width,
                         .height = page.height,
                         .background = background,
                         .quality = quality,
                         .grayscale = grayscale,
                         .encoder = encoder.front(),
                         .drawing = std::move(*drawing)};
        // The same picture still being encoded is the one this page gets too, once it is written:
        // the pages after it are not held up waiting for the encoder.
        if (PendingPicture* same = pictureInFlight(*key)) {
            same->copies.push_back(files.picture);
            return;
        }
        if (WriteKeptPicture(*key, files.picture))
            return;
    }
    std::unique_ptr<DibBitmap> bitmap;
    if (paintedEarly) {
        paintedEarly->paint(page, PaintedEarlyUpTo(page));
        bitmap = paintedEarly->take();
    } else {
        PagePicture picture{ColorRef(background)};
        picture.paint(page, 0);
        bitmap = picture.take();
    }
    finishPicturesBeyond(kPicturesInFlight - 1);
    if (!encoding().overlapped) {
        EncodePicture(std::move(bitmap), files, encoder);
        if (key)
            KeepPicture(std::move(*key), files.picture);
        return;
    }
    std::thread work;
    if (encoding().lastPictureNext) {
        // Nothing is drawn after the last picture: it is saved and its encoder started here at once,
        // and the thread only waits for the encoder. Started from a thread of its own, the encoder
        // waited for that thread to get a core, a millisecond of a one-page file.
        std::optional<HiddenProcess> started;
        try {
            started.emplace(StartEncoding(std::move(bitmap), files, encoder));
        } catch (const std::exception&) {
            // Out of memory: no picture, as when the bitmap cannot be made.
            std::remove(files.bitmap.c_str());
        }
        if (started)
            work = std::thread([started = std::move(*started), files]() mutable {
                FinishEncoding(std::move(started), files);
            });
    } else {
        // Saving the bitmap cost the converting thread as much as drawing it: it goes with the
        // encoder. The thread is left where the system puts it: moved off this core, it took the
        // drawing threads' time (a scanned book of 33 pages took a tenth longer, books of text 7 %
        // longer).
        work = std::thread([bitmap = std::move(bitmap), files, encoder = std::move(encoder)]() mutable {
            try {
                EncodePicture(std::move(bitmap), files, encoder);
            } catch (const std::exception&) {
                // Out of memory: no picture, as when the bitmap cannot be made.
                std::remove(files.bitmap.c_str());
            }
        });
    }
    encoding().pending.push_back(PendingPicture{std::move(work), files.picture, std::move(key), {}});
}

OverlappedPictureEncoding::OverlappedPictureEncoding() {
    encoding().overlapped = true;
}

OverlappedPictureEncoding::~OverlappedPictureEncoding() {
    Finish();
    encoding().overlapped = false;
    encoding().lastPictureNext = false;
}

void OverlappedPictureEncoding::LastPictureNext() {
    encoding().lastPictureNext = true;
}

void OverlappedPictureEncoding::Finish() {
    finishPicturesBeyond(0);
}

} // namespace quillon
