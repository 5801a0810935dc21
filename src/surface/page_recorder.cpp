// Recording drawing calls as page elements. Records are malloc'd (see page_object.cpp); a record
// whose memory cannot be had is dropped whole.
#include "surface/page_recorder.h"

#include "surface/dib_bitmap.h"
#include "surface/page_budget.h"

#include <cstdlib>
#include <cstring>

namespace quillon {

namespace {

template <typename T> T* allocRecord() {
    return static_cast<T*>(std::calloc(1, sizeof(T)));
}

char* copyString(const char* s) {
    if (!s)
        return nullptr;
    const std::size_t n = std::strlen(s) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, s, n);
    return copy;
}

// length code units followed by a zero unit.
std::uint16_t* copyUnits(const std::uint16_t* units, std::int32_t length) {
    auto* copy = static_cast<std::uint16_t*>(std::calloc(std::size_t(length) + 1, sizeof(std::uint16_t)));
    if (copy && length > 0)
        std::memcpy(copy, units, std::size_t(length) * sizeof(std::uint16_t));
    return copy;
}

// What one element costs the page besides its own arrays: the entry, its record, the list's pointer.
template <typename T> constexpr std::uint64_t kElementBytes = sizeof(PageElement) + sizeof(T) + sizeof(void*);

} // namespace

bool DescribeImage(int bitsPerPixel, ColorRef color, int sourceWidth, int sourceHeight, BitmapInfo& info) {
    if (!IsValidDibDepth(bitsPerPixel) || sourceWidth < 1 || sourceHeight < 1 ||
        std::int64_t(sourceWidth) * sourceHeight > kMaxBitmapPixels)
        return false;
    info = BitmapInfo{};
    info.header.size = sizeof(BitmapInfoHeader);
    info.header.width = sourceWidth;
    info.header.height = sourceHeight;
    info.header.planes = 1;
    info.header.bitCount = std::uint16_t(bitsPerPixel);
    info.colors[0] = RgbQuad{0xFF, 0xFF, 0xFF, 0};
    info.colors[1] = RgbQuad{std::uint8_t(GetBValue(color)), std::uint8_t(GetGValue(color)),
                             std::uint8_t(GetRValue(color)), 0};
    return true;
}

void RecordLine(PageObject* page, int x1, int y1, int x2, int y2, int width, ColorRef color, int penStyle) {
    if (!TakeFromPageBudget(kElementBytes<LineElement>))
        return;
    auto* line = allocRecord<LineElement>();
    if (!line)
        return;
    *line = LineElement{x1, y1, x2, y2, width, color, penStyle};
    AppendElement(page, ELEMENT_LINE, line);
}

void RecordPolygon(PageObject* page, const Point* points, int count, int shape, int fillRule, int flag,
                   ColorRef color) {
    if (!points || count < 1 ||
        !TakeFromPageBudget(kElementBytes<PolygonElement> + std::uint64_t(count) * sizeof(PagePoint)))
        return;
    auto* polygon = allocRecord<PolygonElement>();
    if (!polygon)
        return;
    polygon->points = static_cast<PagePoint*>(std::malloc(std::size_t(count) * sizeof(PagePoint)));
    if (!polygon->points) {
        FreePolygonElement(polygon);
        return;
    }
    for (int i = 0; i < count; ++i)
        polygon->points[i] = points[i];
    polygon->pointCount = count;
    polygon->shape = shape;
    polygon->fillRule = fillRule;
    polygon->reserved0 = 0;
    polygon->color = color;
    polygon->reserved1 = flag;
    AppendElement(page, ELEMENT_POLYGON, polygon);
}

void RecordTextRun(PageObject* page, const PreparedText& text, int fontWidth, int fontHeight, int bold,
                   int italic, ColorRef color) {
    if (!TakeFromPageBudget(kElementBytes<TextRun> + (text.text.size() + 1) * sizeof(std::uint16_t) +
                            std::strlen(text.logFont.faceName) + 1))
        return;
    auto* run = allocRecord<TextRun>();
    if (!run)
        return;
    run->x = text.x;
    run->y = text.y;
    run->length = std::int32_t(text.text.size());
    run->text = copyUnits(text.text.data(), run->length);
    run->faceName = copyString(text.logFont.faceName);
    if (!run->text || !run->faceName) {
        FreeTextRun(run);
        return;
    }
    run->fontWidth = fontWidth;
    run->fontHeight = fontHeight;
    run->bold = bold;
    run->italic = italic;
    run->angle = text.logFont.escapement;
    run->color = color;
    run->reserved = 0;
    AppendElement(page, ELEMENT_TEXT, run);
}

namespace {

std::size_t imagePixelSize(const BitmapInfo& info) {
    return std::size_t(DibStride(info.header.width, info.header.bitCount) * info.header.height);
}

// What an image element costs the page's budget, pixels and attached run included.
std::uint64_t imageElementBytes(std::size_t pixelSize, const TextRun* run) {
    const std::uint64_t runBytes =
        run && run->text && run->length > 0 ? (std::uint64_t(run->length) + 1) * sizeof(std::uint16_t) : 0;
    return kElementBytes<ImageElement> + pixelSize + runBytes;
}

// Appends the image element once its bytes are taken from the budget.
void appendImage(PageObject* page, const BitmapInfo& info, PixelBuffer pixels, std::size_t size, int x, int y,
                 int width, int height, const TextRun* run) {
    auto* image = allocRecord<ImageElement>();
    if (!image)
        return;
    image->info = info;
    image->x = x;
    image->y = y;
    image->width = width;
    image->height = height;
    image->pixels = pixels.release();
    image->pixelsSize = std::uint32_t(size);
    if (run) {
        image->hasRun = 1;
        image->run = *run;
        image->run.length = run->text && run->length > 0 ? run->length : 0;
        image->run.text = copyUnits(run->text, image->run.length);
        image->run.faceName = copyString(run->faceName ? run->faceName : "");
        if (!image->run.text || !image->run.faceName) {
            FreeImageElement(image);
            return;
        }
    }
    AppendElement(page, ELEMENT_IMAGE, image);
}

} // namespace

void RecordImage(PageObject* page, const BitmapInfo& info, const std::uint8_t* pixels, int x, int y,
                 int width, int height, const TextRun* run) {
    if (!pixels || width < 1 || height < 1)
        return;
    const std::size_t size = imagePixelSize(info);
    if (!TakeFromPageBudget(imageElementBytes(size, run)))
        return;
    PixelBuffer copy = AllocatePixels(size);
    if (!copy)
        return;
    std::memcpy(copy.get(), pixels, size);
    appendImage(page, info, std::move(copy), size, x, y, width, height, run);
}

void RecordImage(PageObject* page, const BitmapInfo& info, PixelBuffer pixels, int x, int y, int width,
                 int height, const TextRun* run) {
    if (!pixels || width < 1 || height < 1)
        return;
    const std::size_t size = imagePixelSize(info);
    if (!TakeFromPageBudget(imageElementBytes(size, run)))
        return;
    appendImage(page, info, std::move(pixels), size, x, y, width, height, run);
}

// A clip equal to the one in force changes nothing for the elements after it and is not recorded
// again: a page that saves and restores its graphics state around every glyph would otherwise hold
// a copy of its clip for each save and each restore.
void RecordClipElement(PageObject* page, const Region* region) {
    if (const PageElement* inForce = ClipInForce(page)) {
        const ClipElement* clip = inForce->clip;
        if (region ? clip && RegionDataEquals(*region, clip->data, clip->size) : !clip)
            return;
    }
    if (!region) {
        if (TakeFromPageBudget(kElementBytes<ClipElement>))
            AppendElement(page, ELEMENT_CLIP, nullptr);
        return;
    }
    const std::uint32_t size = GetRegionData(region, 0, nullptr);
    if (size == 0 || !TakeFromPageBudget(kElementBytes<ClipElement> + size))
        return;
    auto* clip = allocRecord<ClipElement>();
    if (!clip)
        return;
    clip->data = static_cast<std::uint8_t*>(std::calloc(size, 1));
    if (!clip->data || GetRegionData(region, size, clip->data) != size) {
        FreeClipElement(clip);
        return;
    }
    clip->size = size;
    AppendElement(page, ELEMENT_CLIP, clip);
}

} // namespace quillon
