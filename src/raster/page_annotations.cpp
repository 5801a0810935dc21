#include "raster/page_annotations.h"

#include <Annot.h>
#include <Form.h>

#include <vector>

// The engine's library keeps the annotation list's destructor to itself (the page's destructor is
// its only caller there). Its whole work: every annotation is shared by count, since a form may
// hold the same widget.
Annots::~Annots() {
    for (Annot* annot : annots)
        annot->decRefCnt();
}

namespace quillon {

namespace {

// The page holds both in members that only its destructor gives back, and the document keeps
// every page it made. An explicit instantiation may name a private member (the language exempts
// it from access checks); these two are the only ones reached this way.
template <typename Tag, typename Tag::Type Member> struct MemberAccess {
    friend typename Tag::Type memberPointer(Tag) { return Member; }
};

struct AnnotationList {
    using Type = Annots* Page::*;
    friend Type memberPointer(AnnotationList);
};
struct StandaloneFields {
    using Type = std::vector<FormField*> Page::*;
    friend Type memberPointer(StandaloneFields);
};

template struct MemberAccess<AnnotationList, &Page::annots>;
template struct MemberAccess<StandaloneFields, &Page::standaloneFields>;

} // namespace

// In the order of the page's destructor: the widgets of the list point at the fields.
void releaseAnnotations(Page& page) {
    Annots*& annotations = page.*memberPointer(AnnotationList{});
    delete annotations;
    annotations = nullptr;
    std::vector<FormField*>& fields = page.*memberPointer(StandaloneFields{});
    for (FormField* field : fields)
        delete field;
    std::vector<FormField*>().swap(fields);
}

} // namespace quillon
