#include "html/blank_picture.h"

#include "platform/safe_files.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace quillon {

namespace {

// One picture is enough: a document's pages share their size, and the settings do not change
// within a file.
struct KeptPicture {
    std::mutex lock;
    BlankPictureKey key;
    std::string jpeg;
};

KeptPicture& kept() {
    static KeptPicture picture;
    return picture;
}

} // namespace

bool DrawsIntoPicture(const PageObject& page) {
    for (std::int32_t i = 0; i < page.elementCount; ++i) {
        const PageElement* element = page.elements[i];
        if (!element)
            continue;
        switch (element->kind) {
        case ELEMENT_TEXT:
            if (element->text && element->text->angle != 0)
                return true;
            break;
        case ELEMENT_CLIP:
            break;
        default:
            return true; // images, lines and polygons
        }
    }
    return false;
}

bool WriteKeptBlankPicture(const BlankPictureKey& key, const std::string& path) {
    KeptPicture& picture = kept();
    std::lock_guard lock(picture.lock);
    if (picture.jpeg.empty() || !(picture.key == key))
        return false;
    return replaceFileWith(path, picture.jpeg);
}

void KeepBlankPicture(const BlankPictureKey& key, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string jpeg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof())
        return;
    // A JPEG ends with its end-of-image marker; anything else is not a picture to hand out again.
    if (jpeg.size() < 4 || jpeg.compare(jpeg.size() - 2, 2, "\xFF\xD9") != 0)
        return;
    KeptPicture& picture = kept();
    std::lock_guard lock(picture.lock);
    picture.key = key;
    picture.jpeg = std::move(jpeg);
}

} // namespace quillon
