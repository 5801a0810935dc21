// The per-file conversion driver: one PDF file becomes a site of HTML pages (or one bitmap file per
// page) through the C interface, while the window that runs it is told what is happening.
#pragma once

#include "quillon/quillon.h"

#include <atomic>
#include <string>

namespace quillon {

// The output mode of the run: 0 HTML pages, 1 bitmap files. Set on the window thread at start-up,
// read by the driver on the worker thread.
extern std::atomic<int> g_convertType;

// The window's controls that the driver writes.
inline constexpr int kCurrentBar = 1000; // "Derzeit:" progress within the file
inline constexpr int kTotalBar = 1001;   // "Insgesamt:" share of the queue
inline constexpr int kPdfNameField = 1012;
inline constexpr int kPdfSizeField = 1013;
inline constexpr int kVersionField = 1014;
inline constexpr int kFilesField = 1016;
inline constexpr int kPagesField = 1017;

// What the driver needs of the window it runs for. All calls come from the worker thread; the
// window carries them over to its own thread as it must.
class ConversionWindow {
  public:
    virtual void SetDlgItemText(int control, const std::string& text) = 0;
    virtual void SetProgressPos(int control, int position) = 0;
    // A message about this file for the user (German, OK button only). The window decides how it
    // reaches the user: a message box, or a line on standard error when it runs without window.
    virtual void ShowDriverMessage(const std::string& text) = 0;
    // Waits while the user has paused the conversion (returns at once otherwise).
    virtual void WaitWhilePaused() = 0;
    // True once the user cancelled or the worker is told to end: no further page is started.
    virtual bool ConversionStopped() = 0;
    // The number of queued jobs, the running one included (read under the queue's lock).
    virtual int QueuedJobCount() = 0;

  protected:
    ~ConversionWindow() = default;
};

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

// "1536<1.50K>" below 1024 KB, "3145728<3.00M>" from there on; numbers in the classic locale.
std::string FileSizeText(long long bytes);

// Converts pdfPath into the site whose index page is outputPath (normally ".../index.htm"), or in
// bitmap mode into pdfPath_001.bmp, pdfPath_002.bmp, ... beside the PDF file. Reads its settings
// (zoom, page range, passwords, one-page mode) once at the start.
ConversionResult ConvertFile(ConversionWindow& window, const std::string& pdfPath,
                             const std::string& outputPath);

// Writes the HTML page and picture of one displayed page: pg_NNNN beside outputPath, numbered from
// the first converted page. Returns PDF_ConvertToHtmlFile's result.
int ConvertPage(DocumentHandle* handle, int first, PageObject* page, const std::string& outputPath);

} // namespace quillon
