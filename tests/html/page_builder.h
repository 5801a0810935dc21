// Page objects built by hand, element by element, as the recorder would have made them.
#pragma once

#include "quillon/quillon.h"

#include <memory>
#include <string>
#include <vector>

namespace quillon::test {

struct PageDeleter {
    void operator()(PageObject* page) const;
};
using PagePtr = std::unique_ptr<PageObject, PageDeleter>;

struct RunSpec {
    int x = 0;
    int y = 0;
    std::u16string text;
    std::string face = "Arial";
    int fontWidth = 10;
    int fontHeight = 20;
    unsigned color = 0;
    int bold = 0;
    int italic = 0;
    int angle = 0;
};

PagePtr newPage(int width, int height);
void addRun(PageObject& page, const RunSpec& run);
void addLine(PageObject& page, int x1, int y1, int x2, int y2, int width, unsigned color);
void addPolygon(PageObject& page, const std::vector<PagePoint>& points, int fillRule, unsigned color);
// An 8-bit image whose pixels are all palette entry index: 0 white, 1 color.
void addImage(PageObject& page, int x, int y, int width, int height, int sourceWidth, int sourceHeight,
              int index, unsigned color);
// A clip to one rectangle; without rect a clip element that resets clipping.
void addClip(PageObject& page, const int* rect);

// A link list that owns its targets.
class Links {
  public:
    void add(int left, int top, int right, int bottom, const std::string& target);
    const PageLinkList* list();

  private:
    std::vector<std::string> m_targets;
    std::vector<PageLink> m_links;
    PageLinkList m_list{};
};

} // namespace quillon::test
