// The per-file conversion driver: one PDF file becomes a site of HTML pages (or one bitmap file per
// page) through the C interface, while whoever runs it is told what is happening.
#pragma once

#include "html/page_html.h"
#include "quillon/quillon.h"
#include "surface/page_budget.h"

#include <cstdint>
#include <string>

namespace quillon {

// What a run writes for each page of a file.
enum class OutputMode {
    HtmlPages, // a site of HTML pages over their pictures
    Bitmaps,   // one BMP file per page beside the PDF file
};

// Everything one file's conversion is told, read from the settings once per file.
struct ConversionOptions {
    OutputMode mode = OutputMode::HtmlPages;
    bool onePage = false;        // all pages flow into one continuous index.htm
    bool removePictures = false; // one-page mode: only the page's text is kept
    bool enableLinks = true;     // the PDF's links become image maps
    int zoom = 100;
    bool rangeChosen = false; // convert firstPage..lastPage instead of all pages
    int firstPage = 1;
    int lastPage = 100000;
    std::string ownerPassword;
    std::string userPassword;
    // Threads that draw the pages while the converting thread writes them; 0: the converting thread
    // draws them itself. Negative: one per core the process may use beyond the first, up to
    // kMostDrawingThreads, and one more while the pages keep the converting thread waiting.
    int drawingThreads = -1;

    static ConversionOptions FromSettings(OutputMode mode);
};

// What the driver tells whoever runs it: the window, or the terminal of an unattended run. All
// calls come from the thread that converts.
class ConversionProgress {
  public:
    // The file's conversion begins: its path and its size text (empty when the size is unknown).
    virtual void FileStarted(const std::string& pdfPath, const std::string& sizeText) = 0;
    // Page position of pageCount (both counted within the range) is about to be converted.
    virtual void PageStarted(int position, int pageCount) = 0;
    // The PDF version of the page just displayed, as "%PDF-1.4".
    virtual void VersionRead(const std::string& versionText) = 0;
    // No page of this file is under way any more.
    virtual void PagesEnded() = 0;
    // A message about this file for the user (German, to be acknowledged only).
    virtual void ShowDriverMessage(const std::string& text) = 0;
    // Waits while the user has paused the conversion (returns at once otherwise).
    virtual void WaitWhilePaused() = 0;
    // True once the user cancelled or the run is told to end: no further page is started.
    virtual bool ConversionStopped() = 0;

  protected:
    ~ConversionProgress() = default;
};

// "Seite 3 von 12": the page counter as the window and the terminal show it.
std::string PageCounterText(int position, int pageCount);

enum class ConversionResult {
    Converted,    // every page of the range was written
    Cancelled,    // stopped before the end of the range; the pages written so far stay
    NotOpened,    // the PDF file could not be opened (missing, damaged, not a PDF, wrong password)
    RangeRefused, // the page range is malformed or lies beyond the document
    OutputFailed, // the output folder could not be made, or a page or picture could not be written
};

// The old single result: 0 only for a refused page range, 1 for every file that was handled.
inline int HandledResult(ConversionResult result) {
    return result == ConversionResult::RangeRefused ? 0 : 1;
}

// The messages the driver shows.
inline constexpr const char* kRangeMalformedMessage =
    "Seitenabfolge nicht korrekt, Bitte kontrollieren Sie sie unter Datei >Einstellungen > Allgemein und "
    "versuchen es dann erneut.";
std::string NotOpenedMessage(const std::string& pdfPath);
std::string RangeBeyondDocumentMessage(const std::string& pdfPath, int pageCount);
std::string OutputFolderMessage(const std::string& outputFolder);
std::string PageNotWrittenMessage(const std::string& pageFile);
std::string PictureNotWrittenMessage(const std::string& pictureFile);
// A page that passed its memory or its time limit; page counts from 1.
std::string PageLimitMessage(const std::string& pdfPath, int page, PageLimit passed);
// Stencil masks of the file were no longer kept as files.
std::string MaskFilesFullMessage(const std::string& pdfPath);
// The files written for the file reached the bytes its page count allows (allowedBytes); further
// ones were not written.
std::string WrittenBytesFullMessage(const std::string& pdfPath, std::uint64_t allowedBytes);

// "1536<1.50K>" below 1024 KB, "3145728<3.00M>" from there on; numbers in the classic locale.
std::string FileSizeText(long long bytes);

// Converts pdfPath into the site whose index page is outputPath (normally ".../index.htm"), or in
// bitmap mode into pdfPath_001.bmp, pdfPath_002.bmp, ... beside the PDF file.
ConversionResult ConvertFile(ConversionProgress& progress, const ConversionOptions& options,
                             const std::string& pdfPath, const std::string& outputPath);

// Beyond a few drawing threads the one thread that writes the pages in order sets the pace, while
// every drawing thread holds a document and a page in memory.
inline constexpr int kMostDrawingThreads = 4;

} // namespace quillon
