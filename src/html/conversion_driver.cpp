#include "html/conversion_driver.h"

#include "export/images_as_drawn.h"
#include "export/page_limit.h"
#include "html/bookmark_page.h"
#include "html/kept_pictures.h"
#include "html/page_conversion.h"
#include "html/page_drawing.h"
#include "html/page_picture.h"
#include "html/site_pages.h"
#include "html/text_file.h"
#include "platform/file_operations.h"
#include "platform/heap_memory.h"
#include "platform/path_split.h"
#include "platform/program_dir.h"
#include "platform/safe_files.h"
#include "platform/usable_cores.h"
#include "platform/user_dirs.h"
#include "settings/settings.h"
#include "surface/font.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

namespace quillon {

namespace {

constexpr int kRangeEnd = 100000;

std::string format(const char* pattern, auto... values) {
    const int size = std::snprintf(nullptr, 0, pattern, values...);
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, values...);
    return text;
}

// value with the given number of decimals, whatever locale the window toolkit has set.
std::string decimals(double value, int digits) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits).ptr;
    return std::string(text, end);
}

// "/out/Report/index.htm" gives "/out/Report"; a bare name gives the current folder.
std::string outputFolderOf(const std::string& outputPath) {
    const std::size_t slash = outputPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : outputPath.substr(0, slash);
}

std::string pageFileName(const std::string& outputPath, int number) {
    const PathParts parts = splitPath(outputPath);
    return parts.drive + parts.dir + format("pg_%04d", number) + parts.ext;
}

std::string pictureFileName(const std::string& pageFile) {
    const PathParts parts = splitPath(pageFile);
    return parts.drive + parts.dir + parts.name + ".jpg";
}

bool isWritableFolder(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool readableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool nonEmptyFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// The one-page site's picture files, index page and folder go once its text has been copied next
// to the folder. Only what the conversion wrote is removed: a folder that also holds other files
// keeps them and stays.
void removeOnePageFolder(const std::string& outputFolder, int pagesWritten) {
    const std::string index = pathInFolder(outputFolder, "index.htm");
    if (!copyFileReplacing(index, outputFolder + ".htm"))
        return; // without the copy the pictures and the page are all there is: keep them
    for (int number = 1; number <= pagesWritten; ++number)
        ::unlink(pictureFileName(pageFileName(index, number)).c_str());
    ::unlink(index.c_str());
    ::rmdir(outputFolder.c_str());
}

// Writes the HTML page and picture of one drawn page: pg_NNNN beside outputPath, numbered from the
// first converted page. False when the page was not written.
bool convertPage(int first, DrawnPage& drawn, const std::string& outputPath, PageWriting& writing) {
    PageObject& page = *drawn.object;
    const std::string pageFile = pageFileName(outputPath, page.pageNumber - first + 1);
    try {
        return ConvertPageToHtml(page, drawn.links.get(), pageFile, writing, drawn.paintedEarly.get());
    } catch (const std::exception&) {
        return false; // out of memory or a file system failure: the page is not written
    }
}

// The converting thread writes the pages and the encoder runs beside it: they keep a core busy,
// and a drawing thread for every further core makes the most of the others. Each drawing thread
// beyond the first costs a document of its own and its fonts, which on two cores ate up what it won
// on books of text; where the pages keep the converting thread waiting (scans, heavy drawings), its
// own core is idle, and one more drawing thread joins for it. Page objects are drawn for their
// pictures: a heavy page is painted onto its picture as it is drawn.
std::unique_ptr<PageDrawing> drawPages(const ConversionOptions& options, DocumentHandle* handle,
                                       DrawnForm form, int first, int last) {
    std::optional<ColorRef> pictureBackground;
    if (form != DrawnForm::Bitmaps)
        pictureBackground = ColorRef(settings::read(settings::BackgroundColor));
    if (options.drawingThreads >= 0)
        return std::make_unique<PageDrawing>(handle, form, first, last, options.drawingThreads,
                                             options.drawingThreads, nullptr, pictureBackground);
    const int cores = UsableCores();
    return std::make_unique<PageDrawing>(
        handle, form, first, last, std::min(cores - 1, kMostDrawingThreads),
        std::min(cores, kMostDrawingThreads),
        [cores](const PageWaits& waits) { return AnotherThreadPays(waits, cores); }, pictureBackground);
}

// What the drawing of a page passed; the mask files' bound is told once per file.
void tellPageLimit(ConversionProgress& progress, const DrawnPage& drawn, const std::string& pdfPath, int page,
                   bool& maskFilesTold) {
    if (drawn.limitPassed != PageLimit::None)
        progress.ShowDriverMessage(PageLimitMessage(pdfPath, page, drawn.limitPassed));
    if (!maskFilesTold && drawn.maskFilesFull) {
        progress.ShowDriverMessage(MaskFilesFullMessage(pdfPath));
        maskFilesTold = true;
    }
}

// The written-bytes limit refused a file of this document: told once per file. True once told.
bool tellWrittenBytesFull(ConversionProgress& progress, DocumentHandle* handle, const std::string& pdfPath,
                          bool& told) {
    if (!told && WrittenBytesFull(handle)) {
        progress.ShowDriverMessage(WrittenBytesFullMessage(pdfPath, WrittenBytesAllowed(handle)));
        told = true;
    }
    return told;
}

} // namespace

std::string NotOpenedMessage(const std::string& pdfPath) {
    return "Informationen können nicht aus der Datei '" + pdfPath +
           "' extrahiert werden, Möglicherweise ist die Datei verschlüsselt, Bitte kontrollieren Sie die "
           "PDF-Datei.";
}

std::string RangeBeyondDocumentMessage(const std::string& pdfPath, int pageCount) {
    return "Die Datei '" + pdfPath + "' enthält nur " + std::to_string(pageCount) +
           " Seiten, Bitte korrigieren Sie die Seitenabfolge unter Datei > Einstellungen > Allgemein und "
           "versuchen "
           "es dann erneut.";
}

std::string OutputFolderMessage(const std::string& outputFolder) {
    return "Der Ausgabeordner '" + outputFolder +
           "' kann nicht angelegt oder beschrieben werden, Bitte kontrollieren Sie den Pfad und die "
           "Zugriffsrechte.";
}

std::string PageNotWrittenMessage(const std::string& pageFile) {
    return "Die Datei '" + pageFile +
           "' konnte nicht vollständig geschrieben werden, Möglicherweise ist der Datenträger voll. Die "
           "Konvertierung dieser Datei wurde abgebrochen.";
}

std::string PictureNotWrittenMessage(const std::string& pictureFile) {
    return "Das Bild '" + pictureFile +
           "' konnte nicht geschrieben werden, Möglicherweise ist der Datenträger voll oder die Seite zu "
           "groß.";
}

ConversionOptions ConversionOptions::FromSettings(OutputMode mode) {
    ConversionOptions options;
    options.mode = mode;
    options.onePage = settings::read(settings::GenerateInOneHtmlPage);
    options.removePictures = settings::read(settings::RemovePics);
    options.enableLinks = settings::read(settings::EnableLinks);
    options.zoom = settings::read(settings::Zoom);
    options.rangeChosen = settings::read(settings::PageRangeType) == 1;
    if (options.rangeChosen) {
        options.firstPage = settings::read(settings::PageFrom);
        options.lastPage = settings::read(settings::PageTo);
    }
    options.ownerPassword = settings::read(settings::OwnerPassword);
    options.userPassword = settings::read(settings::UserPassword);
    return options;
}

std::string PageCounterText(int position, int pageCount) {
    return "Seite " + std::to_string(position) + " von " + std::to_string(pageCount);
}

std::string PageLimitMessage(const std::string& pdfPath, int page, PageLimit passed) {
    const std::string limit =
        passed == PageLimit::Memory
            ? "mehr Speicher als " + std::to_string(kPageMemoryLimit >> 20) + " MB"
            : "länger als " + std::to_string(kPageTimeLimit.count() / 1000) + " Sekunden";
    return "Seite " + std::to_string(page) + " der Datei '" + pdfPath + "' braucht " + limit +
           ". Sie wurde nur bis dahin umgewandelt; die übrigen Seiten folgen.";
}

std::string MaskFilesFullMessage(const std::string& pdfPath) {
    return "Die Masken der Datei '" + pdfPath + "' belegen schon " +
           std::to_string(kMaskFileBytesPerDocument >> 20) +
           " MB; weitere werden nicht als Dateien abgelegt.";
}

std::string WrittenBytesFullMessage(const std::string& pdfPath, std::uint64_t allowedBytes) {
    return "Die Ausgabe der Datei '" + pdfPath + "' belegt schon " + std::to_string(allowedBytes >> 20) +
           " MB; weitere Dateien werden nicht geschrieben.";
}

std::string FileSizeText(long long bytes) {
    const long long kilobytes = bytes / 1024;
    if (kilobytes < 1024)
        return std::to_string(bytes) + "<" + decimals(static_cast<double>(bytes) / 1024, 2) + "K>";
    return std::to_string(bytes) + "<" + decimals(static_cast<double>(bytes) / 1024 / 1024, 2) + "M>";
}

ConversionResult ConvertFile(ConversionProgress& progress, const ConversionOptions& options,
                             const std::string& pdfPath, const std::string& outputPath) {
    const bool onePage = options.onePage;
    const bool htmlMode = options.mode == OutputMode::HtmlPages;

    const std::string title = splitPath(pdfPath).name;
    struct stat st {};
    progress.FileStarted(pdfPath, ::stat(pdfPath.c_str(), &st) == 0 ? FileSizeText(st.st_size) : "");

    // A folder, a missing or an unreadable file is told before anything is made for it: a folder
    // given as input would otherwise get the site's support files.
    if (!readableFile(pdfPath)) {
        progress.ShowDriverMessage(NotOpenedMessage(pdfPath));
        return ConversionResult::NotOpened;
    }

    const std::string outputFolder = outputFolderOf(outputPath);
    if (htmlMode) {
        makeDirectories(outputFolder, 0777);
        // Going on into a folder that cannot take the pages would only pretend to convert.
        if (!isWritableFolder(outputFolder)) {
            progress.ShowDriverMessage(OutputFolderMessage(outputFolder));
            return ConversionResult::OutputFailed;
        }
    }

    int first = 1;
    int last = kRangeEnd;
    if (options.rangeChosen) {
        first = options.firstPage;
        last = options.lastPage;
        if (first > last || first < 0 || last < 0) {
            progress.ShowDriverMessage(kRangeMalformedMessage);
            return ConversionResult::RangeRefused;
        }
    }

    // The document's objects, and the pages' records unless drawing threads take them, are made on
    // this thread.
    const HeapOnHugePages heap;
    DocumentHandle* handle =
        PDF_Open(pdfPath.c_str(), options.ownerPassword.c_str(), options.userPassword.c_str(), options.zoom);
    if (!handle) {
        progress.ShowDriverMessage(NotOpenedMessage(pdfPath));
        progress.PagesEnded();
        return ConversionResult::NotOpened;
    }

    // The pages are displayed only to be painted at their own size: their images need no more
    // samples than the page shows of them.
    KeepImagesAsDrawn(handle);
    const int count = PDF_GetPageCount(handle);
    if (options.rangeChosen) {
        first = std::max(first, 1);
        last = std::min(last, count);
    } else {
        first = 1;
        last = count;
    }
    if (last < first) {
        progress.ShowDriverMessage(RangeBeyondDocumentMessage(pdfPath, count));
        PDF_Close(handle);
        return ConversionResult::RangeRefused;
    }

    // The site's own files are written while this thread would wait anyway: while a drawing thread
    // draws the first page, or else once the first page is written, while its picture is being
    // encoded (for a short file the last thing it waits for). The outline is read now, before
    // drawing threads share the document. The one-page file takes the frame page's name, so in
    // that mode they come first, and the frame page goes before the pages come.
    const std::string bookmarkPageEnd = htmlMode ? BookmarkPageEnd(handle, title, first, last) : "";
    bool siteFilesWritten = !htmlMode;
    const auto writeSiteFiles = [&] {
        if (siteFilesWritten)
            return;
        siteFilesWritten = true;
        if (!onePage)
            copyMatchingFiles(programDirectory(), {"pg_*.gif", "pg_*.htm"}, outputFolder);
        WriteFramesetIndex(outputFolder, title, first, last);
        AppendHomeLink(outputFolder);
        WriteBookmarkPageEnd(outputFolder, bookmarkPageEnd);
    };
    if (onePage) {
        writeSiteFiles();
        ::unlink(outputPath.c_str());
    }

    PageWriting writing;
    writing.onePage = onePage;
    ForgetDrawnPictures(); // drawings repeat within a file

    ConversionResult result = ConversionResult::Converted;
    int pagesWritten = 0;
    std::vector<std::string> pictureFiles;
    OverlappedPictureEncoding overlap;
    const int pagesInRange = last - first + 1;
    bool maskFilesTold = false;
    bool writtenBytesTold = false;
    const DrawnForm form = !htmlMode             ? DrawnForm::Bitmaps
                           : options.enableLinks ? DrawnForm::PageObjectsWithLinks
                                                 : DrawnForm::PageObjects;
    std::unique_ptr<PageDrawing> drawing = drawPages(options, handle, form, first, last);
    if (drawing->DrawsAhead())
        writeSiteFiles();
    for (int p = first; p <= last; ++p) {
        progress.WaitWhilePaused();
        if (progress.ConversionStopped()) {
            result = ConversionResult::Cancelled;
            break;
        }
        const int position = p - first + 1;
        progress.PageStarted(position, pagesInRange);
        DrawnPage drawn = drawing->Take(p);

        if (htmlMode) {
            if (!drawn.object)
                continue; // a page the engine cannot display is left out; the next one follows
            tellPageLimit(progress, drawn, pdfPath, p, maskFilesTold);
            progress.VersionRead("%PDF-" + decimals(drawn.object->pdfVersion, 1));
            if (progress.ConversionStopped()) {
                result = ConversionResult::Cancelled;
                break;
            }
            if (p == last)
                overlap.LastPictureNext();
            const bool written = convertPage(first, drawn, outputPath, writing);
            writeSiteFiles();
            const std::string pageFile = pageFileName(outputPath, position);
            if (!written) {
                // The disk is full, the folder was taken away or the file's output is at its limit:
                // the next pages would fail alike.
                if (!tellWrittenBytesFull(progress, handle, pdfPath, writtenBytesTold))
                    progress.ShowDriverMessage(
                        PageNotWrittenMessage(onePage ? pathInFolder(outputFolder, "index.htm") : pageFile));
                result = ConversionResult::OutputFailed;
                break;
            }
            tellWrittenBytesFull(progress, handle, pdfPath, writtenBytesTold);
            ++pagesWritten;
            pictureFiles.push_back(pictureFileName(pageFile));
        } else {
            const std::string bitmapFile = format("%s_%03d.bmp", pdfPath.c_str(), p);
            tellPageLimit(progress, drawn, pdfPath, p, maskFilesTold);
            if (!drawn.bitmap)
                continue;
            if (progress.ConversionStopped()) {
                result = ConversionResult::Cancelled;
                break;
            }
            const bool written =
                PDF_WriteToBMPFile(drawn.bitmap.get(), bitmapFile.c_str()) == 1 && nonEmptyFile(bitmapFile);
            if (!written) {
                if (!tellWrittenBytesFull(progress, handle, pdfPath, writtenBytesTold))
                    progress.ShowDriverMessage(PageNotWrittenMessage(bitmapFile));
                result = ConversionResult::OutputFailed;
                break;
            }
        }
    }
    drawing.reset();   // the pages drawn ahead go, and with them the further openings of the document
    KeepFontMatches(); // while the last picture is encoded
    writeSiteFiles();  // when no page was written
    overlap.Finish();
    // Pictures refused by the limit are known only once their encoding is done. The limit's message
    // then explains every missing picture, and the file's output is incomplete.
    if (tellWrittenBytesFull(progress, handle, pdfPath, writtenBytesTold) &&
        result == ConversionResult::Converted)
        result = ConversionResult::OutputFailed;
    PDF_Close(handle);
    progress.PagesEnded();
    // The encoder reports nothing; a missing picture is told once per file. The pages went on, as
    // a page too large for a picture still has its text.
    const auto missing = std::find_if(pictureFiles.begin(), pictureFiles.end(),
                                      [](const std::string& file) { return !nonEmptyFile(file); });
    if (missing != pictureFiles.end()) {
        if (!writtenBytesTold)
            progress.ShowDriverMessage(PictureNotWrittenMessage(*missing));
        if (result == ConversionResult::Converted)
            result = ConversionResult::OutputFailed;
    }

    if (onePage && htmlMode) {
        trashFiles(outputFolder, PageSiteFiles(outputFolder));
        if (options.removePictures)
            removeOnePageFolder(outputFolder, pagesWritten);
    }
    return result;
}

} // namespace quillon
