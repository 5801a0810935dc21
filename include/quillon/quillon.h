/*
 * quillon.h - the C interface of libquillon: open a PDF document, count its pages, close it.
 *
 * Rules for callers:
 *  - Each document on one thread at a time. Documents may be opened, displayed (PDF_GetPageObject,
 *    PDF_GetPageBmp, PDF_GetPageHtmLink) and closed on several threads at once: each thread has
 *    its own page bitmap and current page object. Calls that write files must not overlap: the
 *    written-bytes limit of the document opened last, the outline file and the encoding of pictures
 *    are process-wide.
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

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* An open document. Opaque: made by PDF_Open, freed by PDF_Close. */
typedef struct DocumentHandle DocumentHandle;
/* ---- Page objects: the device-independent description of one displayed page ----------------
 *
 * Coordinates are pixels of the page at the document's zoom, origin at the top-left corner, y
 * downwards. Colours are 32-bit values 0x00BBGGRR (red in the low byte). Texts are UTF-16 code
 * units in machine order (little-endian on every supported system). A page object and everything
 * it points to belong to the caller until PDF_DestroyPageObject frees them together.
 */

/* The kinds of PageElement. */
enum ElementKind {
    ELEMENT_TEXT = 0,
    ELEMENT_IMAGE = 1,
    ELEMENT_LINE = 2,
    ELEMENT_POLYGON = 3,
    ELEMENT_CLIP = 4
};

typedef struct PagePoint {
    int32_t x;
    int32_t y;
} PagePoint;

/* The 40-byte header of a device-independent bitmap, in the BMP file layout. */
typedef struct BitmapInfoHeader {
    uint32_t size; /* 40 */
    int32_t width;
    int32_t height;       /* positive: rows bottom-up */
    uint16_t planes;      /* 1 */
    uint16_t bitCount;    /* bits per pixel */
    uint32_t compression; /* 0 none, 3 bit fields */
    uint32_t sizeImage;   /* bytes of pixels, or 0 */
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
} BitmapInfoHeader;

/* One colour-table entry. */
typedef struct RgbQuad {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
} RgbQuad;

/* A bitmap header with a colour table of 256 entries. */
typedef struct BitmapInfo {
    BitmapInfoHeader header;
    RgbQuad colors[256];
} BitmapInfo;

/* Kind 0: one glyph run, drawn from (x, y) along a baseline at angle tenths of a degree. */
typedef struct TextRun {
    int32_t x; /* start of the baseline */
    int32_t y;
    uint16_t* text;     /* length code units followed by a zero unit */
    int32_t length;     /* at least 1 */
    char* faceName;     /* zero-terminated system face, possibly starting with '@' (vertical glyphs) */
    int32_t fontWidth;  /* horizontal advance in pixels */
    int32_t fontHeight; /* font (cell) height in pixels */
    int32_t bold;       /* 0 normal, anything else bold */
    int32_t italic;     /* 0 upright, anything else italic */
    int32_t angle;      /* 0 to 3599, counter-clockwise */
    uint32_t color;     /* fill colour of the glyphs */
    uint8_t reserved;   /* 0 */
} TextRun;

/* Kind 1: source pixels stretched onto (x, y, width, height); white source pixels are left out. */
typedef struct ImageElement {
    BitmapInfo info; /* entry 0 white, entry 1 the image's colour, the rest 0 */
    int32_t x;
    int32_t y;
    int32_t width;       /* at least 1 */
    int32_t height;      /* at least 1 */
    uint8_t* pixels;     /* rows of the header's format, each padded to 4 bytes, bottom-up */
    uint32_t pixelsSize; /* bytes at pixels */
    int32_t hasRun;      /* 1 when run holds an attached text run */
    TextRun run;         /* zeroed when hasRun is 0 */
} ImageElement;

/* Kind 2: one straight segment drawn with flat ends. */
typedef struct LineElement {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
    int32_t width; /* pen width in pixels */
    uint32_t color;
    int32_t penStyle; /* dash style bits: 0 solid, 1 dashed */
} LineElement;

/* Kind 3: one filled polygon, closed implicitly. */
typedef struct PolygonElement {
    PagePoint* points;
    int32_t pointCount; /* at least 1 */
    int32_t shape;      /* the drawing side's hint; not used when painting */
    int32_t fillRule;   /* 1 even-odd (alternate), 2 non-zero winding */
    int32_t reserved0;  /* 0 */
    uint32_t color;
    int32_t reserved1; /* the flag given with the call */
} PolygonElement;

/* Kind 4: a change of clip region. data holds the region in the RGNDATA layout: a 32-byte header
 * (size 32, type 1, rectangle count, byte size of the rectangles, bounding box) followed by the
 * rectangles (left, top, right, bottom), all little-endian 32-bit integers. */
typedef struct ClipElement {
    uint8_t* data;
    uint32_t size;
} ClipElement;

/* One entry of a page's element list. Only the pointer of the element's kind is meaningful; a
 * kind-4 element with a null clip resets clipping. */
typedef struct PageElement {
    int32_t kind;
    TextRun* text;
    ImageElement* image;
    LineElement* line;
    PolygonElement* polygon;
    ClipElement* clip;
} PageElement;

typedef struct PageObject {
    int32_t width; /* page size in pixels */
    int32_t height;
    int32_t pageNumber; /* from 1 */
    int32_t pageCount;
    int32_t zoom;           /* dots per inch */
    float pdfVersion;       /* e.g. 1.4 */
    PageElement** elements; /* in drawing order */
    int32_t elementCount;
} PageObject;

/*
 * Opens a PDF file. ownerPassword and userPassword may be null or empty (no password).
 * zoom is the rendering resolution in dots per inch used for every page of the document.
 * Returns the handle, or null when fileName is null or empty, or the file cannot be opened,
 * is damaged beyond repair, or the passwords do not open it. Free the handle with PDF_Close.
 */
QUILLON_API DocumentHandle* PDF_Open(const char* fileName, const char* ownerPassword,
                                     const char* userPassword, int zoom);

/* Closes the document and frees the handle. Does nothing for an invalid handle. */
QUILLON_API void PDF_Close(DocumentHandle* handle);

/* The number of pages of the document, or -1 for an invalid handle. */
QUILLON_API int PDF_GetPageCount(DocumentHandle* handle);

/*
 * Writes the document's outline (its bookmarks) into the outline text file and copies the file's
 * full name, zero-terminated, into buffer (size bytes). The file holds one line per bookmark in
 * document order, each ended by CR LF: one tab per nesting level, the title in the 8-bit code page
 * of written pages (a character the code page lacks, and the "&" of a "&#" in the title, as an HTML
 * numeric character reference "&#N;"), and for a bookmark with a destination "<>," and nine comma-separated
 * integers: page (from 1; 0 when the target is no page of this document), left, top, right, bottom, zoom, and
 * the flags change-left, change-top, change-zoom (1 or 0). The file is "outlines.txt" in the library's
 * folder (the folder QUILLON_HOME names; for an installed library its share/quillon folder), or in
 * $XDG_CACHE_HOME/quillon (default ~/.cache/quillon) when that folder is not writable. Every call replaces or
 * removes it; a file written stays after the call, for the caller to read. Returns 1 when the document has an
 * outline and the file was written, else 0: also for an invalid handle, a null buffer, a size below 1, or a
 * name longer than size - 1 (buffer then empty).
 */
QUILLON_API int PDF_GetBookmark(DocumentHandle* handle, char* buffer, int size);

/* ---- Displaying pages ----------------------------------------------------------------------
 *
 * Each of PDF_GetPageObject and PDF_GetPageBmp displays one page at the document's zoom and makes
 * it the document's last displayed page. The records they return belong to the caller, do not
 * depend on the handle, and are freed only by their own destroy function (also after PDF_Close).
 */

/* One link of a displayed page: a rectangle in page pixels (not clipped to the page) and where it
 * leads: "actionGoTo:" and a page number (0 when the target is no page of the document; an empty
 * text when a named destination is missing), "actionGoToR:" and a file name, a file name alone
 * (another document's named destination), "actionLaunch:" and a file name, "actionURI:" and a URI.
 * File names and URIs are as the PDF holds them: escape them before writing them into a page. */
typedef struct PageLink {
    int32_t left;   /* the smaller x */
    int32_t right;  /* the larger x */
    int32_t top;    /* the smaller y */
    int32_t bottom; /* the larger y */
    char* target;   /* zero-terminated */
} PageLink;

/* The links of displayed pages, in the order the pages list them. */
typedef struct PageLinkList {
    PageLink* links; /* null when count is 0 */
    int32_t count;
} PageLinkList;

/* A block of memory handed to the caller: size bytes from bytes. A page bitmap holds the 40-byte
 * BitmapInfoHeader (24 bits per pixel, rows bottom-up, no compression) directly followed by the
 * rows, blue-green-red triples each padded to a multiple of 4 bytes. */
typedef struct GlobalMemory {
    size_t size;
    unsigned char* bytes;
} GlobalMemory;

/*
 * Displays page (from 1) and returns what it drew as a new page object, which stays the one the
 * library records into until the next display or PDF_Open. Empties the document's link list first,
 * then collects the page's links into it (see PDF_GetPageHtmLink).
 * Returns null for an invalid handle, a page below 1 or above the page count, or when memory runs
 * out. Errors in the page's content do not fail the call: the page object holds what was drawn.
 * A page too large for a bitmap still gives its page object. Free it with PDF_DestroyPageObject.
 */
QUILLON_API PageObject* PDF_GetPageObject(DocumentHandle* handle, int page);

/* Frees a page object with all its elements. Does nothing for null. */
QUILLON_API void PDF_DestroyPageObject(PageObject* pageObject);

/*
 * Displays page (from 1) and returns it painted, as a packed bitmap (see GlobalMemory). The page's
 * links are added to the document's link list, which is not emptied first.
 * Returns null for an invalid handle, a page out of range, a page too large for a bitmap, or when
 * memory runs out. Free it with PDF_DestroyPageBmp.
 */
QUILLON_API GlobalMemory* PDF_GetPageBmp(DocumentHandle* handle, int page);

/* Frees a page bitmap. Does nothing for null. */
QUILLON_API void PDF_DestroyPageBmp(GlobalMemory* memory);

/*
 * A copy of the document's link list: the links of the page last displayed with
 * PDF_GetPageObject followed by those of every page displayed with PDF_GetPageBmp since.
 * page must be the document's last displayed page. The list may be empty (count 0).
 * Returns null for an invalid handle, for any other page, or when memory runs out.
 * Free it with PDF_DestroyHtmLink.
 */
QUILLON_API PageLinkList* PDF_GetPageHtmLink(DocumentHandle* handle, int page);

/* Frees a link list with all its links. Does nothing for null. */
QUILLON_API void PDF_DestroyHtmLink(PageLinkList* list);

/* ---- Writing pages ---------------------------------------------------------------------------- */

/*
 * Turns a page object into its HTML page htmlPath (e.g. /out/pg_0003.htm) and its background
 * picture beside it (/out/pg_0003.jpg): everything but the horizontal text is drawn into a
 * picture in the background colour, saved as a BMP file, encoded by the "jpeg" program of the
 * library's folder (for an installed library libexec/quillon) and the BMP file deleted; the page shows the
 * picture with links (may be null) as an image map and the horizontal text on top. Text, names and link
 * targets from the PDF are escaped; a link that would run script is left out. The page object keeps only its
 * text runs. Returns 1 when the page was written (a missing picture, for lack of memory or of the encoder,
 * does not count), 0 when the HTML file could not be written, -1 when page or htmlPath is null.
 */
QUILLON_API int PDF_ConvertToHtmlFile(PageObject* page, const PageLinkList* links, const char* htmlPath);

/*
 * Writes a packed bitmap (as PDF_GetPageBmp returns it) as the BMP file path, and stores the size
 * of its pixels into its header. The caller still owns the bitmap.
 * Returns 1 when the bitmap was taken, also when the file could not be made; 0 when bitmap or path
 * is null, path is empty, or the block holds an old core header or fewer bytes than its header
 * describes.
 */
QUILLON_API int PDF_WriteToBMPFile(GlobalMemory* bitmap, const char* path);

/*
 * Writes the text runs, lines and polygons of a page object as the SVG file path, in the 8-bit
 * code page of written pages. The page object is not changed.
 * Returns 1 when the file was written, 0 when page or path is null, path is empty, or the file
 * could not be written.
 */
QUILLON_API int PDF_WriteToSVGFile(const PageObject* page, const char* path);

#ifdef __cplusplus
}
#endif

#endif /* QUILLON_QUILLON_H */
