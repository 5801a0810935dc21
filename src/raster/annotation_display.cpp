#include "raster/annotation_display.h"

#include <cstring>

namespace quillon {

namespace {

constexpr const char* kDrawnSubtypes[] = {"Widget",    "Ink",       "Line",          "Square",   "Circle",
                                          "Highlight", "StrikeOut", "Underline",     "FreeText", "Text",
                                          "Sound",     "Stamp",     "FileAttachment"};

bool isDrawnSubtype(const Object& subtype) {
    if (!subtype.isName())
        return false;
    for (const char* name : kDrawnSubtypes)
        if (std::strcmp(subtype.getName(), name) == 0)
            return true;
    return false;
}

// The normal appearance: the /N entry that /AS names when /AS is a name, else /N itself. The
// engine would make up an appearance for some annotations that lack one; those stay undrawn.
bool hasNormalAppearance(const Object& annot) {
    const Object appearances = annot.dictLookup("AP");
    if (!appearances.isDict())
        return false;
    const Object normal = appearances.dictLookup("N");
    if (normal.isStream())
        return true;
    const Object state = annot.dictLookup("AS");
    return normal.isDict() && state.isName() && normal.dictLookup(state.getName()).isStream();
}

} // namespace

bool drawsAnnotation(Annot* annot, void*) {
    if (!annot)
        return false;
    const Object& dict = annot->getAnnotObj();
    return dict.isDict() && isDrawnSubtype(dict.dictLookup("Subtype")) && hasNormalAppearance(dict);
}

} // namespace quillon
