/* Uses every function of quillon.h from plain C: the interface must stay C and complete. */
#include "quillon/quillon.h"

#include <stdio.h>

int main(void) {
    int failures = 0;
    if (PDF_Open(NULL, NULL, NULL, 100) != NULL) {
        puts("PDF_Open(NULL) gave a handle");
        ++failures;
    }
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
    PDF_Close(missing);
    return failures == 0 ? 0 : 1;
}
