#include "html/page_conversion.h"

#include "html/page_picture.h"

namespace quillon {

bool ConvertPageToHtml(PageObject& page, const PageLinkList* links, const std::string& htmlPath,
                       PageWriting& writing) {
    const PictureFiles files = PictureFilesOf(htmlPath);
    MakePagePicture(page, files);
    const bool written = WritePageHtml(page, links, htmlPath, files.picture, writing);
    if (writing.onePage)
        writing.pageTop += page.height + 10;
    return written;
}

} // namespace quillon
