#include "html/kept_pictures.h"

#include "platform/safe_files.h"

#include <cstdint>
#include <cstring>
#include <list>
#include <mutex>
#include <type_traits>
#include <vector>

namespace quillon {

namespace {

// A drawing of more bytes than this (an image of a quarter megabyte) is not compared or kept:
// such pages rarely repeat, and copying their pixels into fresh memory cost a millisecond a page.
constexpr std::size_t kLargestKeptDrawing = std::size_t(256) << 10;

// Drawings that repeat from page to page (a running rule, a slide's background) alternate with
// few others.
constexpr std::size_t kKeptDrawnPictures = 3;

struct KeptPicture {
    PictureKey key;
    std::string jpeg;
};

struct KeptPictures {
    std::mutex lock;
    std::optional<KeptPicture> blank; // kept apart: text pages come between any drawn ones
    std::list<KeptPicture> drawn;     // the one used last first
};

KeptPictures& kept() {
    static KeptPictures pictures;
    return pictures;
}

// Appends the fields one by one: a record's padding bytes are not part of what it says.
class DrawingBytes {
  public:
    template <typename... Values> void add(Values... values) {
        static_assert((std::is_integral_v<Values> && ...));
        (addBytes(&values, sizeof values), ...);
    }
    void addBytes(const void* data, std::size_t size) {
        if (!data || size == 0)
            return;
        if (m_bytes.size() + size > kLargestKeptDrawing) {
            m_tooLarge = true;
            return;
        }
        m_bytes.append(static_cast<const char*>(data), size);
    }
    void addRun(const TextRun& run) {
        add(run.x, run.y, run.length, run.fontWidth, run.fontHeight, run.bold, run.italic, run.angle,
            run.color, run.reserved);
        if (run.text && run.length > 0)
            addBytes(run.text, std::size_t(run.length) * sizeof(std::uint16_t));
        const std::size_t faceLength = run.faceName ? std::strlen(run.faceName) : 0;
        add(faceLength);
        addBytes(run.faceName, faceLength);
    }
    void addImage(const ImageElement& image) {
        const BitmapInfoHeader& header = image.info.header;
        add(header.size, header.width, header.height, header.planes, header.bitCount, header.compression,
            header.sizeImage, header.xPelsPerMeter, header.yPelsPerMeter, header.clrUsed,
            header.clrImportant);
        for (const RgbQuad& colour : image.info.colors)
            add(colour.blue, colour.green, colour.red, colour.reserved);
        add(image.x, image.y, image.width, image.height, image.pixelsSize, image.hasRun);
        addBytes(image.pixels, image.pixelsSize);
        if (image.hasRun)
            addRun(image.run);
    }

    std::optional<std::string> take() {
        return m_tooLarge ? std::nullopt : std::optional(std::move(m_bytes));
    }

  private:
    std::string m_bytes;
    bool m_tooLarge = false;
};

// Whether the element paints into the picture: images, lines, polygons and turned text. Horizontal
// text belongs to the page's HTML, and clip changes only limit the others.
bool paintsIntoPicture(const PageElement& element) {
    switch (element.kind) {
    case ELEMENT_TEXT:
        return element.text && element.text->angle != 0;
    case ELEMENT_CLIP:
        return false;
    default:
        return true;
    }
}

} // namespace

bool DrawsIntoPicture(const PageObject& page) {
    for (std::int32_t i = 0; i < page.elementCount; ++i) {
        if (page.elements[i] && paintsIntoPicture(*page.elements[i]))
            return true;
    }
    return false;
}

std::optional<std::string> PictureDrawing(const PageObject& page) {
    if (!DrawsIntoPicture(page))
        return std::string();
    DrawingBytes bytes;
    // Clip changes count only by what they do to the elements drawn after them: those made since
    // the last drawn element are written with the next one, those before a reset go, and a reset
    // while no clip is in force is left out. A region that cannot be made leaves the clip as it
    // was, so regions are never merged.
    std::vector<const ClipElement*> pendingClips; // null: a reset
    bool noClipInForce = true;
    for (std::int32_t i = 0; i < page.elementCount; ++i) {
        const PageElement* element = page.elements[i];
        if (!element)
            continue;
        if (element->kind == ELEMENT_CLIP) {
            if (!element->clip)
                pendingClips.clear();
            pendingClips.push_back(element->clip);
            continue;
        }
        if (!paintsIntoPicture(*element))
            continue;
        for (const ClipElement* clip : pendingClips) {
            if (!clip && noClipInForce)
                continue;
            bytes.add(std::int32_t(ELEMENT_CLIP));
            if (clip) {
                bytes.add(std::uint8_t(1), clip->size);
                bytes.addBytes(clip->data, clip->size);
            } else {
                bytes.add(std::uint8_t(0));
            }
            noClipInForce = !clip;
        }
        pendingClips.clear();
        bytes.add(element->kind);
        switch (element->kind) {
        case ELEMENT_TEXT:
            bytes.addRun(*element->text);
            break;
        case ELEMENT_IMAGE:
            if (element->image)
                bytes.addImage(*element->image);
            break;
        case ELEMENT_LINE:
            if (const LineElement* line = element->line)
                bytes.add(line->x1, line->y1, line->x2, line->y2, line->width, line->color, line->penStyle);
            break;
        case ELEMENT_POLYGON:
            if (const PolygonElement* polygon = element->polygon) {
                bytes.add(polygon->pointCount, polygon->shape, polygon->fillRule, polygon->reserved0,
                          polygon->color, polygon->reserved1);
                for (std::int32_t p = 0; polygon->points && p < polygon->pointCount; ++p)
                    bytes.add(polygon->points[p].x, polygon->points[p].y);
            }
            break;
        default:
            break;
        }
    }
    return bytes.take();
}

bool WriteKeptPicture(const PictureKey& key, const std::string& path) {
    KeptPictures& store = kept();
    std::lock_guard lock(store.lock);
    if (key.drawing.empty())
        return store.blank && store.blank->key == key && replaceFileWith(path, store.blank->jpeg);
    for (auto picture = store.drawn.begin(); picture != store.drawn.end(); ++picture) {
        if (picture->key == key) {
            store.drawn.splice(store.drawn.begin(), store.drawn, picture);
            return replaceFileWith(path, store.drawn.front().jpeg);
        }
    }
    return false;
}

void KeepPicture(PictureKey key, const std::string& path) {
    std::optional<std::string> read = readRegularFile(path);
    if (!read)
        return;
    std::string& jpeg = *read;
    // A JPEG ends with its end-of-image marker; anything else is not a picture to hand out again.
    if (jpeg.size() < 4 || jpeg.compare(jpeg.size() - 2, 2, "\xFF\xD9") != 0)
        return;
    KeptPictures& store = kept();
    std::lock_guard lock(store.lock);
    if (key.drawing.empty()) {
        store.blank = KeptPicture{std::move(key), std::move(jpeg)};
        return;
    }
    std::erase_if(store.drawn, [&](const KeptPicture& picture) { return picture.key == key; });
    store.drawn.push_front(KeptPicture{std::move(key), std::move(jpeg)});
    if (store.drawn.size() > kKeptDrawnPictures)
        store.drawn.pop_back();
}

void ForgetDrawnPictures() {
    KeptPictures& store = kept();
    std::lock_guard lock(store.lock);
    store.drawn.clear();
}

} // namespace quillon
