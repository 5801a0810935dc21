/*
 * quillon.h - the C interface of libquillon: open a PDF document, count its pages, close it.
 *
 * Rules for callers:
 *  - One document and one calling thread at a time. The library keeps process-wide state (the
 *    engine configuration, the page bitmap, the current page object); calls must not overlap.
 *  - Failure is told only by the result: a null pointer, -1 for counts. No function prints a
 *    message or sets errno for the caller.
 *  - Every function that takes a DocumentHandle first checks it: a null handle, or one whose first
 *    four bytes do not hold the float 1.3, is refused with the function's failure result.
 *  - Strings are zero-terminated 8-bit texts; file names are passed to the system as they are.
 */
#ifndef QUILLON_QUILLON_H
#define QUILLON_QUILLON_H

#if defined(__GNUC__)
#define QUILLON_API __attribute__((visibility("default")))
#else
#define QUILLON_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An open document. Opaque: made by PDF_Open, freed by PDF_Close. */
typedef struct DocumentHandle DocumentHandle;

/*
 * Opens a PDF file. ownerPassword and userPassword may be null or empty (no password).
 * zoom is the rendering resolution in dots per inch used for every page of the document.
 * Returns the handle, or null when fileName is null or empty, or the file cannot be opened,
 * is damaged beyond repair, or the passwords do not open it. Free the handle with PDF_Close.
 */
QUILLON_API DocumentHandle* PDF_Open(const char* fileName, const char* ownerPassword, const char* userPassword,
                                     int zoom);

/* Closes the document and frees the handle. Does nothing for an invalid handle. */
QUILLON_API void PDF_Close(DocumentHandle* handle);

/* The number of pages of the document, or -1 for an invalid handle. */
QUILLON_API int PDF_GetPageCount(DocumentHandle* handle);

#ifdef __cplusplus
}
#endif

#endif /* QUILLON_QUILLON_H */
