#include "html/page_conversion.h"

#include "html/page_picture.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quillon {

bool ConvertPageToHtml(PageObject& page, const PageLinkList* links, const std::string& htmlPath,
                       PageWriting& writing, PagePicture* paintedEarly) {
    const PictureFiles files = PictureFilesOf(htmlPath);
    MakePagePicture(page, files, paintedEarly);
    const bool written = WritePageHtml(page, links, htmlPath, files.picture, writing);
    // A page as tall as a PDF may claim would carry the running top past what int holds; the
    // later pages then stay at the bottom-most top there is.
    if (writing.onePage)
        writing.pageTop = static_cast<int>(
            std::clamp<std::int64_t>(std::int64_t(writing.pageTop) + page.height + 10,
                                     std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return written;
}

} // namespace quillon
