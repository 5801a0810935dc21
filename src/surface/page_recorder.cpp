// Recording drawing calls as page elements. Each element comes with its record and arrays in one
// allocation, except an image's pixels, which are handed over; a record whose memory cannot be had
// is dropped whole.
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

// An element of page of kind with its record of type T and extraBytes for the record's arrays, all
// in one stretch of the page's memory; a null element when memory runs out.
template <typename T> struct Packed {
    PageElement* element;
    T* record;
    std::uint8_t* extra;
};
template <typename T> Packed<T> newPacked(PageObject* page, int kind, std::size_t extraBytes = 0) {
    const PackedElement packed = NewPackedElement(page, kind, sizeof(T), extraBytes);
    return Packed<T>{packed.element, static_cast<T*>(packed.record), packed.extra};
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
    const auto line = newPacked<LineElement>(page, ELEMENT_LINE);
    if (!line.element)
        return;
    *line.record = LineElement{x1, y1, x2, y2, width, color, penStyle};
    AppendPackedElement(page, line.element);
}

void RecordPolygon(PageObject* page, const Point* points, int count, int shape, int fillRule, int flag,
                   ColorRef color) {
    if (!points || count < 1 ||
        !TakeFromPageBudget(kElementBytes<PolygonElement> + std::uint64_t(count) * sizeof(PagePoint)))
        return;
    const auto polygon =
        newPacked<PolygonElement>(page, ELEMENT_POLYGON, std::size_t(count) * sizeof(PagePoint));
    if (!polygon.element)
        return;
    PolygonElement& record = *polygon.record;
    record.points = reinterpret_cast<PagePoint*>(polygon.extra);
    for (int i = 0; i < count; ++i)
        record.points[i] = points[i];
    record.pointCount = count;
    record.shape = shape;
    record.fillRule = fillRule;
    record.color = color;
    record.reserved1 = flag;
    AppendPackedElement(page, polygon.element);
}

void RecordTextRun(PageObject* page, const PreparedText& text, int fontWidth, int fontHeight, int bold,
                   int italic, ColorRef color) {
    const std::size_t unitBytes = (text.text.size() + 1) * sizeof(std::uint16_t);
    const std::size_t faceBytes = std::strlen(text.logFont.faceName) + 1;
    if (!TakeFromPageBudget(kElementBytes<TextRun> + unitBytes + faceBytes))
        return;
    // The units first, then the face name: both end with the zero the allocation starts with.
    const auto run = newPacked<TextRun>(page, ELEMENT_TEXT, unitBytes + faceBytes);
    if (!run.element)
        return;
    TextRun& record = *run.record;
    record.x = text.x;
    record.y = text.y;
    record.length = std::int32_t(text.text.size());
    record.text = reinterpret_cast<std::uint16_t*>(run.extra);
    std::memcpy(record.text, text.text.data(), text.text.size() * sizeof(std::uint16_t));
    record.faceName = reinterpret_cast<char*>(run.extra + unitBytes);
    std::memcpy(record.faceName, text.logFont.faceName, faceBytes);
    record.fontWidth = fontWidth;
    record.fontHeight = fontHeight;
    record.bold = bold;
    record.italic = italic;
    record.angle = text.logFont.escapement;
    record.color = color;
    AppendPackedElement(page, run.element);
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
    const auto clip = newPacked<ClipElement>(page, ELEMENT_CLIP, size);
    if (!clip.element)
        return;
    clip.record->data = clip.extra;
    if (GetRegionData(region, size, clip.record->data) != size)
        return; // the element's memory stays with the page, unused
    clip.record->size = size;
    AppendPackedElement(page, clip.element);
}

} // namespace quillon
