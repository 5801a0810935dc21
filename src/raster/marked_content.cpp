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

std::vector<MarkedContent> g_open;
int g_openVertical = 0;

bool marksVerticalText(const char* name, Dict* properties) {
    if (!name || !properties || std::strcmp(name, "PointText") != 0)
        return false;
    const Object vertical = properties->lookup("Vertical");
    return vertical.isInt() && vertical.getInt() == 1;
}

} // namespace

void beginMarkedContent(const char* name, Dict* properties) {
    const bool vertical = marksVerticalText(name, properties);
    g_open.push_back({vertical});
    g_openVertical += vertical ? 1 : 0;
}

void endMarkedContent() {
    if (g_open.empty())
        return;
    g_openVertical -= g_open.back().verticalText ? 1 : 0;
    g_open.pop_back();
}

bool markedContentIsVertical() {
    return g_openVertical > 0;
}

void clearMarkedContent() {
    g_open.clear();
    g_openVertical = 0;
}

} // namespace quillon
