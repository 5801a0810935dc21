// The page exports of the C interface: a page object into its HTML page and picture, a page bitmap
// into a BMP file, a page object into an SVG file.
#include "html/bmp_file.h"
#include "html/page_conversion.h"
#include "html/svg_file.h"

#include <exception>

extern "C" {

int PDF_ConvertToHtmlFile(PageObject* page, const PageLinkList* links, const char* htmlPath) {
    if (!page || !htmlPath)
        return -1;
    try {
        // A page of its own: a caller of the C interface writes pages, not one continuous page.
        quillon::PageWriting writing;
        return quillon::ConvertPageToHtml(*page, links, htmlPath, writing) ? 1 : 0;
    } catch (const std::exception&) {
        return 0; // nothing may cross the C interface but the result
    }
}

int PDF_WriteToBMPFile(GlobalMemory* bitmap, const char* path) {
    if (!bitmap || !path || !*path)
        return 0;
    try {
        return quillon::WritePackedBitmap(*bitmap, path);
    } catch (const std::exception&) {
        return 0;
    }
}

int PDF_WriteToSVGFile(const PageObject* page, const char* path) {
    if (!page || !path || !*path)
        return 0;
    try {
        return quillon::WriteSvgFile(*page, path) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // extern "C"
