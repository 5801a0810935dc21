// The page exports of the C interface: a page object into its HTML page and picture, a page bitmap
// into a BMP file, a page object into an SVG file.
#include "html/bmp_file.h"
#include "html/page_html.h"
#include "html/page_picture.h"
#include "html/svg_file.h"

#include <exception>

extern "C" {

int PDF_ConvertToHtmlFile(PageObject* page, const PageLinkList* links, const char* htmlPath) {
    if (!page || !htmlPath)
        return -1;
    try {
        const quillon::PictureFiles files = quillon::PictureFilesOf(htmlPath);
        quillon::MakePagePicture(*page, files);
        const bool written = quillon::WritePageHtml(*page, links, htmlPath, files.picture);
        if (quillon::g_bOneHtmlPage)
            quillon::g_pageTop += page->height + 10;
        return written ? 1 : 0;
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
