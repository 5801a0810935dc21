// Page objects: making, filling and freeing the element lists of displayed pages, and the
// process-wide current page object that switches the drawing surface from painting to recording.
#pragma once

#include "quillon/quillon.h"

#include <cstddef>
#include <cstdint>

namespace quillon {

// The page object being recorded on this thread, or null while the surface paints.
PageObject* GetCurrentPageObject();
void SetCurrentPageObject(PageObject* page);

// The clip element last appended to page while it is the current page object, or null.
const PageElement* ClipInForce(const PageObject* page);

// An empty page object (all numbers 0, no elements); null when memory runs out.
PageObject* NewPageObject();
// Frees the page object with all its elements; nothing for null. The current page object is left
// as it is.
void DestroyPageObject(PageObject* page);

// Appends an element that owns record (of the kind's type; may be null for a clip). On failure
// the record is freed with the element and false is returned; the page stays consistent.
bool AppendElement(PageObject* page, int kind, void* record);

// An element, its record and the record's arrays in one stretch of zeroed memory cut from the
// page's own blocks (page must come from NewPageObject): the record follows the element, extraBytes
// for the arrays follow the record. Such an element owns nothing, and is freed with its page only.
struct PackedElement {
    PageElement* element = nullptr; // null when memory runs out
    void* record = nullptr;
    std::uint8_t* extra = nullptr;
};
PackedElement NewPackedElement(PageObject* page, int kind, std::size_t recordSize, std::size_t extraBytes);
// Appends a packed element of page with its record filled in; false when the list cannot grow.
bool AppendPackedElement(PageObject* page, PageElement* element);

// Paints what a page being recorded has drawn so far into the page's picture, so that a page of
// hundreds of thousands of lines lets its elements go as it is recorded instead of holding them all
// until it is written.
class EarlyPainting {
  public:
    // Paints the elements of page from index from on, in order, as its picture paints them; false
    // when the picture cannot be made, and the elements then stay.
    virtual bool paint(const PageObject& page, std::int32_t from) = 0;

  protected:
    ~EarlyPainting() = default;
};

// While painting is set (null: none), a page recorded on this thread whose elements that paint
// hold a few megabytes is handed to it, and those elements, all but its text, then leave the page.
// The painting keeps the clip in force for the elements recorded after them.
void SetEarlyPainting(EarlyPainting* painting);

// For the surface, before it records an element for page: paints page early when it is due.
void PaintEarlyWhenDue(PageObject* page);

// Elements before this index of page (made by NewPageObject) that paint were painted early and have
// left it; 0 when none were.
std::int32_t PaintedEarlyUpTo(const PageObject& page);

// Frees one element of a page object with its record and everything that owns; nothing for a
// packed element, which goes with its page.
void FreeElement(PageElement* element);

// Frees one record of a kind with everything it owns (nothing for null).
void FreeTextRun(TextRun* run);
void FreeImageElement(ImageElement* image);
void FreePolygonElement(PolygonElement* polygon);
void FreeClipElement(ClipElement* clip);

} // namespace quillon
