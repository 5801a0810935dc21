/*
 * Builds page objects by hand for tests: newPage makes page 1 of 1, and each add function
 * allocates one element with calloc, malloc or strdup, fills it and hands it to AppendElement, so
 * elements keep the order of the calls. Fields that are not set stay zero because allocate uses
 * calloc. PagePtr releases the page through DestroyPageObject, and Links keeps the target strings
 * that its PageLink entries point into.
 */
#include "page_builder.h"

#include "surface/page_object.h"

#include <cstdlib>
#include <cstring>

namespace quillon::test {

namespace {

template <typename T> T* allocate() {
    return static_cast<T*>(std::calloc(1, sizeof(T)));
}

// Writes v little-endian whatever the host order: 0x01020304 becomes the bytes 04 03 02 01.
void setLe32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(v >> (8 * i));
}

} // namespace

void PageDeleter::operator()(PageObject* page) const {
    DestroyPageObject(page);
}

PagePtr newPage(int width, int height) {
    PagePtr page(NewPageObject());
    page->width = width;
    page->height = height;
    page->pageNumber = 1;
    page->pageCount = 1;
    page->zoom = 72;
    return page;
}

void addRun(PageObject& page, const RunSpec& spec) {
    auto* run = allocate<TextRun>();
    run->x = spec.x;
    run->y = spec.y;
    run->length = int(spec.text.size());
    // The buffer holds one more 16-bit unit than the text, and calloc leaves that unit zero after
    // the copy.
    run->text = static_cast<std::uint16_t*>(std::calloc(spec.text.size() + 1, 2));
    std::memcpy(run->text, spec.text.data(), spec.text.size() * 2);
    run->faceName = strdup(spec.face.c_str());
    run->fontWidth = spec.fontWidth;
    run->fontHeight = spec.fontHeight;
    run->bold = spec.bold;
    run->italic = spec.italic;
    run->angle = spec.angle;
    run->color = spec.color;
    AppendElement(&page, ELEMENT_TEXT, run);
}

void addLine(PageObject& page, int x1, int y1, int x2, int y2, int width, unsigned color) {
    auto* line = allocate<LineElement>();
    *line = LineElement{x1, y1, x2, y2, width, color, 0};
    AppendElement(&page, ELEMENT_LINE, line);
}

void addPolygon(PageObject& page, const std::vector<PagePoint>& points, int fillRule, unsigned color) {
    auto* polygon = allocate<PolygonElement>();
    polygon->points = static_cast<PagePoint*>(std::calloc(points.size(), sizeof(PagePoint)));
    std::memcpy(polygon->points, points.data(), points.size() * sizeof(PagePoint));
    polygon->pointCount = int(points.size());
    polygon->fillRule = fillRule;
    polygon->color = color;
    polygon->reserved1 = 1;
    AppendElement(&page, ELEMENT_POLYGON, polygon);
}

void addImage(PageObject& page, int x, int y, int width, int height, int sourceWidth, int sourceHeight,
              int index, unsigned color) {
    auto* image = allocate<ImageElement>();
    BitmapInfoHeader& header = image->info.header;
    header.size = 40;
    header.width = sourceWidth;
    header.height = sourceHeight;
    header.planes = 1;
    header.bitCount = 8;
    image->info.colors[0] = RgbQuad{0xFF, 0xFF, 0xFF, 0};
    // Bits 16 to 23 of the colour fill the entry's first byte and the low byte fills its third.
    image->info.colors[1] =
        RgbQuad{std::uint8_t(color >> 16), std::uint8_t(color >> 8), std::uint8_t(color), 0};
    image->x = x;
    image->y = y;
    image->width = width;
    image->height = height;
    // Each row is padded to a multiple of 4 bytes: a source 5 pixels wide takes 8 bytes a row, so
    // 5 by 3 pixels need 24 bytes.
    const std::size_t stride = (std::size_t(sourceWidth) + 3) / 4 * 4;
    image->pixelsSize = std::uint32_t(stride * sourceHeight);
    image->pixels = static_cast<std::uint8_t*>(std::malloc(image->pixelsSize));
    // Every byte is the palette index, so the whole image shows a single palette entry.
    std::memset(image->pixels, index, image->pixelsSize);
    AppendElement(&page, ELEMENT_IMAGE, image);
}

void addClip(PageObject& page, const int* rect) {
    if (!rect) {
        AppendElement(&page, ELEMENT_CLIP, nullptr);
        return;
    }
    auto* clip = allocate<ClipElement>();
    clip->size = 48;
    clip->data = static_cast<std::uint8_t*>(std::calloc(1, 48));
    // The 48 bytes are these eight 32-bit words followed by the rectangle's four values again at
    // offset 32, all written little-endian.
    const std::uint32_t header[8] = {32,
                                     1,
                                     1,
                                     16,
                                     std::uint32_t(rect[0]),
                                     std::uint32_t(rect[1]),
                                     std::uint32_t(rect[2]),
                                     std::uint32_t(rect[3])};
    for (int i = 0; i < 8; ++i)
        setLe32(clip->data + 4 * i, header[i]);
    for (int i = 0; i < 4; ++i)
        setLe32(clip->data + 32 + 4 * i, std::uint32_t(rect[i]));
    AppendElement(&page, ELEMENT_CLIP, clip);
}

void Links::add(int left, int top, int right, int bottom, const std::string& target) {
    m_targets.push_back(target);
    m_links.push_back(PageLink{left, right, top, bottom, nullptr});
}

// Target pointers are filled in only here because adding a target may reallocate m_targets and
// move its strings; the returned list holds until the next add or until this object goes away.
const PageLinkList* Links::list() {
    for (std::size_t i = 0; i < m_links.size(); ++i)
        m_links[i].target = m_targets[i].data();
    // With no links the list has a null array and a count of 0.
    m_list.links = m_links.empty() ? nullptr : m_links.data();
    m_list.count = std::int32_t(m_links.size());
    return &m_list;
}

} // namespace quillon::test
