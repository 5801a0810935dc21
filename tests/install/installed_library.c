/* Built against the installed library with pkg-config: opens a PDF, writes its outline file and
 * its first page, so the library shows that it finds its data and its encoder where it is
 * installed. Prints the page count and the outline file's name. */
#include <quillon/quillon.h>

#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: installed_library file.pdf page.htm\n", stderr);
        return 2;
    }
    DocumentHandle* doc = PDF_Open(argv[1], NULL, NULL, 72);
    if (doc == NULL) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    char outlineFile[4096];
    const int hasOutline = PDF_GetBookmark(doc, outlineFile, (int)sizeof outlineFile);
    printf("pages %d\noutline %s\n", PDF_GetPageCount(doc), hasOutline ? outlineFile : "-");
    PageObject* page = PDF_GetPageObject(doc, 1);
    PageLinkList* links = PDF_GetPageHtmLink(doc, 1);
    const int written = page != NULL && PDF_ConvertToHtmlFile(page, links, argv[2]) == 1;
    PDF_DestroyHtmLink(links);
    PDF_DestroyPageObject(page);
    PDF_Close(doc);
    return written ? 0 : 1;
}
