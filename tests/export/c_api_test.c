/* Uses every function of quillon.h from plain C: the interface must stay C and complete. */
#include "quillon/quillon.h"

#include <stdio.h>

/* Displays the first page of a real document in all three forms. */
static int displayFirstPage(const char* fileName) {
    int failures = 0;
    /* Zoom 72 goes in here and must come back unchanged in page->zoom. */
    DocumentHandle* doc = PDF_Open(fileName, NULL, NULL, 72);
    if (doc == NULL) {
        printf("PDF_Open(%s) failed\n", fileName);
        return 1;
    }
    PageObject* page = PDF_GetPageObject(doc, 1);
    if (page == NULL || page->pageNumber != 1 || page->width <= 0 || page->zoom != 72) {
        puts("PDF_GetPageObject gave no page 1");
        ++failures;
    }
    /* Getting the page object counts as displaying page 1, so its link list must exist. Any entry
       must carry a target. */
    PageLinkList* links = PDF_GetPageHtmLink(doc, 1);
    if (links == NULL || links->count < 0 || (links->count > 0 && links->links[0].target == NULL)) {
        puts("PDF_GetPageHtmLink gave no list for the displayed page");
        ++failures;
    }
    /* Only the last displayed page has links, and page 2 has not been displayed. */
    if (PDF_GetPageHtmLink(doc, 2) != NULL) {
        puts("PDF_GetPageHtmLink gave a list for a page not displayed");
        ++failures;
    }
    PDF_DestroyHtmLink(links);
    PDF_DestroyPageObject(page);
    GlobalMemory* bitmap = PDF_GetPageBmp(doc, 1);
    /* The bitmap's bytes begin with a BitmapInfoHeader, read in place. The size must leave room
       for pixels after it. */
    if (bitmap == NULL || bitmap->size <= sizeof(BitmapInfoHeader) ||
        ((const BitmapInfoHeader*)(const void*)bitmap->bytes)->bitCount != 24) {
        puts("PDF_GetPageBmp gave no 24-bit bitmap");
        ++failures;
    }
    PDF_DestroyPageBmp(bitmap);
    PDF_Close(doc);
    return failures;
}

int main(int argc, char** argv) {
    int failures = 0;
    /* From here on, each call gets a null handle and must refuse it with its documented value
       rather than crash. */
    if (PDF_Open(NULL, NULL, NULL, 100) != NULL) {
        puts("PDF_Open(NULL) gave a handle");
        ++failures;
    }
    /* Empty passwords with a missing file must still give NULL. The result, missing, then serves
       as the null handle for the calls below. */
    DocumentHandle* missing = PDF_Open("/nonexistent/file.pdf", "", "", 100);
    if (missing != NULL) {
        puts("PDF_Open of a missing file gave a handle");
        ++failures;
    }
    if (PDF_GetPageCount(missing) != -1) {
        puts("PDF_GetPageCount(NULL) is not -1");
        ++failures;
    }
    char outlineFile[256];
    if (PDF_GetBookmark(missing, outlineFile, (int)sizeof outlineFile) != 0) {
        puts("PDF_GetBookmark(NULL) is not 0");
        ++failures;
    }
    if (PDF_GetPageObject(missing, 1) != NULL || PDF_GetPageBmp(missing, 1) != NULL ||
        PDF_GetPageHtmLink(missing, 1) != NULL) {
        puts("a page export accepted a null handle");
        ++failures;
    }
    /* Every destroy function must accept NULL, as must PDF_Close. */
    PDF_DestroyPageObject(NULL);
    PDF_DestroyPageBmp(NULL);
    PDF_DestroyHtmLink(NULL);
    PDF_Close(missing);
    /* A real document is optional. Without an argument, only the null-handle paths run. */
    if (argc > 1)
        failures += displayFirstPage(argv[1]);
    /* The conversions report failure differently: PDF_ConvertToHtmlFile returns -1, and the two
       writers return 0. */
    if (PDF_ConvertToHtmlFile(NULL, NULL, "/nonexistent/pg_0001.htm") != -1) {
        puts("PDF_ConvertToHtmlFile(NULL) is not -1");
        ++failures;
    }
    if (PDF_WriteToBMPFile(NULL, "/nonexistent/page.bmp") != 0) {
        puts("PDF_WriteToBMPFile(NULL) is not 0");
        ++failures;
    }
    if (PDF_WriteToSVGFile(NULL, "/nonexistent/page.svg") != 0) {
        puts("PDF_WriteToSVGFile(NULL) is not 0");
        ++failures;
    }
    /* Any failure gives exit status 1, so a test runner sees it. */
    return failures == 0 ? 0 : 1;
}
