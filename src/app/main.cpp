// quillon: opens PDF files through libquillon and reports their page counts.
#include "quillon/quillon.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillon FILE.pdf...\n");
        return 1;
    }
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        DocumentHandle* document = PDF_Open(argv[i], nullptr, nullptr, 100);
        if (!document) {
            std::fprintf(stderr, "%s: cannot open (missing, damaged, not a PDF or password-protected)\n", argv[i]);
            ++failures;
            continue;
        }
        std::printf("%s: %d pages\n", argv[i], PDF_GetPageCount(document));
        PDF_Close(document);
    }
    return failures == 0 ? 0 : 2;
}
