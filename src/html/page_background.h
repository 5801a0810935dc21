// The background picture of a page: everything the page draws except its horizontal text, which
// the page's HTML shows as text instead.
#pragma once

#include "quillon/quillon.h"
#include "surface/device_context.h"
#include "surface/dib_bitmap.h"
#include "surface/page_object.h"

#include <cstdint>
#include <memory>

namespace quillon {

// Draws the page's images, lines, polygons and turned text onto dc in the order they were
// recorded, each clipped by the clip element before it.
void DrawPageBackground(DeviceContext& dc, const PageObject& page);

// A page's picture: a bitmap of the page's size in the background colour, with the page's elements
// painted on it in order, all at once when the page is written, or a part at a time while a heavy
// page is still being recorded (the clip in force carries over from one part to the next).
class PagePicture final : public EarlyPainting {
  public:
    explicit PagePicture(ColorRef background) : m_background(background) {}
    PagePicture(const PagePicture&) = delete;
    PagePicture& operator=(const PagePicture&) = delete;

    // Paints the elements from index from on; the first call makes the bitmap, and false is
    // returned when it cannot be made.
    bool paint(const PageObject& page, std::int32_t from) override;
    bool started() const { return m_dc != nullptr; }
    // The bitmap painted; null when none was made. Nothing more is painted.
    std::unique_ptr<DibBitmap> take();

  private:
    ColorRef m_background;
    std::unique_ptr<DibBitmap> m_bitmap;
    std::unique_ptr<DeviceContext> m_dc;
};

} // namespace quillon
