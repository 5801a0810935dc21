#include "raster/marked_content.h"

#include <Object.h>

#include <cstring>
#include <vector>

namespace quillon {

namespace {

// The properties dictionary belongs to the content stream's parser and is gone after the
// operator, so an entry keeps only what is asked of it later.
struct MarkedContent {
    bool verticalText;
};

// Each drawing thread displays its own page.
thread_local std::vector<MarkedContent> t_open;
thread_local int t_openVertical = 0;

bool marksVerticalText(const char* name, Dict* properties) {
    if (!name || !properties || std::strcmp(name, "PointText") != 0)
        return false;
    const Object vertical = properties->lookup("Vertical");
    return vertical.isInt() && vertical.getInt() == 1;
}

} // namespace

void beginMarkedContent(const char* name, Dict* properties) {
    const bool vertical = marksVerticalText(name, properties);
    t_open.push_back({vertical});
    t_openVertical += vertical ? 1 : 0;
}

void endMarkedContent() {
    if (t_open.empty())
        return;
    t_openVertical -= t_open.back().verticalText ? 1 : 0;
    t_open.pop_back();
}

bool markedContentIsVertical() {
    return t_openVertical > 0;
}

void clearMarkedContent() {
    t_open.clear();
    t_openVertical = 0;
}

} // namespace quillon
