// Page objects: making, filling and freeing the element lists of displayed pages, and the
// process-wide current page object that switches the drawing surface from painting to recording.
#pragma once

#include "quillon/quillon.h"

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

// Frees one record of a kind with everything it owns (nothing for null).
void FreeTextRun(TextRun* run);
void FreeImageElement(ImageElement* image);
void FreePolygonElement(PolygonElement* polygon);
void FreeClipElement(ClipElement* clip);

} // namespace quillon
