// Regions on pixman, with a polygon scan converter that follows the system's pixel rule: a pixel
// belongs to a polygon region when its centre lies inside, edges through a centre counting on the
// left and top but not on the right and bottom.
#include "surface/region.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

namespace quillon {

Region::Region() {
    pixman_region32_init(&m_region);
}

Region::Region(const Rect& rect) {
    // Far beyond any bitmap, and small enough that no corner arithmetic overflows.
    constexpr int limit = 1 << 30;
    const Rect r{std::clamp(rect.left, -limit, limit), std::clamp(rect.top, -limit, limit),
                 std::clamp(rect.right, -limit, limit), std::clamp(rect.bottom, -limit, limit)};
    // An empty rectangle gives the empty region rather than a box without area.
    if (r.empty())
        pixman_region32_init(&m_region);
    else
        pixman_region32_init_rect(&m_region, r.left, r.top, unsigned(r.width()), unsigned(r.height()));
}

Region::~Region() {
    pixman_region32_fini(&m_region);
}

// pixman's queries take non-const pointers, hence the casts here and in the other read-only
// members.
bool Region::empty() const {
    return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&m_region));
}

// The empty region has no rectangles, so it is not a rectangle.
bool Region::isRectangle() const {
    return pixman_region32_n_rects(const_cast<pixman_region32_t*>(&m_region)) == 1;
}

Rect Region::box() const {
    if (empty())
        return {};
    // pixman extents are half-open like Rect: x2 and y2 are the first column and row outside.
    const pixman_box32_t* b = pixman_region32_extents(const_cast<pixman_region32_t*>(&m_region));
    return {b->x1, b->y1, b->x2, b->y2};
}

// Rectangles come in pixman's banded order: bands top to bottom, and left to right within a band.
std::vector<Rect> Region::rects() const {
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&m_region), &n);
    std::vector<Rect> out;
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    return out;
}

bool Region::contains(int x, int y) const {
    return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&m_region), x, y, nullptr);
}

std::uint64_t Region::bytes() const {
    // A region of one rectangle keeps it in its extents; more take a block with a header.
    if (!m_region.data || m_region.data->size <= 0)
        return 0;
    // data->size is the allocated capacity, which can exceed the rectangle count. Each box is four
    // 32-bit values, so capacity 3 counts the header plus 48 bytes.
    return sizeof(pixman_region32_data_t) + std::uint64_t(m_region.data->size) * sizeof(pixman_box32_t);
}

// For example, CreateRectRgn(10, 5, 2, 8) gives the rectangle (2, 5, 10, 8).
RegionPtr CreateRectRgn(int left, int top, int right, int bottom) {
    // The system orders the corners itself.
    return RegionPtr(new (std::nothrow) Region(
        Rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)}));
}

namespace {

// One non-horizontal side of the polygon, prepared for the row scan.
struct Edge {
    double x0, y0, x1, y1; // as given; y0 != y1
    int firstRow, endRow;  // rows whose centre lies in [min y, max y)
    int direction;         // +1 downwards, -1 upwards
    bool vertical;
    // Never divides by zero, since horizontal sides are dropped before an Edge is made.
    double xAt(double y) const { return x0 + (y - y0) * (x1 - x0) / (y1 - y0); }
};

// Where an active edge meets a row's centre line, with the edge's direction for winding counts.
struct Crossing {
    double x;
    int direction;
};

int clampToLimit(double v) {
    return int(std::clamp(v, double(-kRegionLimit), double(kRegionLimit)));
}

// The first pixel whose centre is at or right of x.
int firstPixelAtOrAfter(double x) {
    // Pixel i has its centre at i + 0.5. For x = 3.5, ceil(3.0) = 3, so a centre lying on the edge
    // counts. For x = 3.6, ceil(3.1) = 4. Pre-clamping x keeps the subtraction and ceil in range.
    return clampToLimit(std::ceil(std::clamp(x, -2.0 * kRegionLimit, 2.0 * kRegionLimit) - 0.5));
}

// Spans of one row, as [left, right) pairs, by the fill mode.
void rowSpans(std::vector<Crossing>& crossings, int fillMode, std::vector<std::pair<int, int>>& spans) {
    spans.clear();
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        // ALTERNATE counts every crossing, so a gap is inside after an odd number. WINDING sums
        // directions, so a gap is inside while the sum is nonzero. For example, crossings at 1.2
        // (+1) and 5.7 (-1) make pixels 1 to 5 inside.
        winding += fillMode == ALTERNATE ? 1 : crossings[i].direction;
        const bool inside = fillMode == ALTERNATE ? (winding & 1) != 0 : winding != 0;
        if (!inside)
            continue;
        const int left = firstPixelAtOrAfter(crossings[i].x);
        const int right = firstPixelAtOrAfter(crossings[i + 1].x);
        // A gap that holds no pixel centre gives no span.
        if (left >= right)
            continue;
        // Spans arrive in order of left because crossings were sorted. Touching or overlapping
        // gaps merge, so a row's spans stay disjoint.
        if (!spans.empty() && spans.back().second >= left)
            spans.back().second = std::max(spans.back().second, right);
        else
            spans.emplace_back(left, right);
    }
}

// The corners of an upright rectangle, its sides along rows and columns in turn. Paths give them
// as four points, often with the first repeated to close it, or with a point given twice.
std::optional<Rect> uprightRectangle(const Point* points, int count) {
    Point corners[4];
    int found = 0;
    for (int i = 0; i < count; ++i) {
        const Point& p = points[i];
        // A point equal to the previous corner is skipped, as is a return to the first corner once
        // four are held. A fifth distinct point means the path is no rectangle.
        const bool again = found > 0 && p.x == corners[found - 1].x && p.y == corners[found - 1].y;
        const bool closing = found == 4 && p.x == corners[0].x && p.y == corners[0].y;
        if (again || closing)
            continue;
        if (found == 4)
            return std::nullopt;
        corners[found++] = p;
    }
    const Point &a = corners[0], &b = corners[1], &c = corners[2], &d = corners[3];
    // Sides must alternate horizontal and vertical, starting either way. For example, (0,0),
    // (4,0), (4,3), (0,3) passes the first test.
    if (found != 4 || !((a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x) ||
                        (a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y)))
        return std::nullopt;
    // Opposite corners a and c span the box, whatever the direction of travel.
    return Rect{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

} // namespace

RegionPtr CreatePolygonRgn(const Point* points, int count, int fillMode) {
    if (!points || count < 0 || (fillMode != ALTERNATE && fillMode != WINDING))
        return nullptr;
    RegionPtr region(new (std::nothrow) Region);
    // Fewer than three points enclose nothing, so the empty region is returned, not null.
    if (!region || count < 3)
        return region;

    // Table cells, bars and backgrounds are upright rectangles with whole-pixel corners: under
    // either fill mode their pixels are those from the top left corner up to the bottom right one,
    // as the scan below finds them.
    if (const std::optional<Rect> box = uprightRectangle(points, count)) {
        const auto limit = [](int v) { return std::clamp(v, -kRegionLimit, kRegionLimit); };
        const Rect pixels{limit(box->left), limit(box->top), limit(box->right), limit(box->bottom)};
        if (!pixels.empty()) {
            // The constructor's empty region is released before it is set to the box. A box that
            // is empty after clamping leaves the region empty.
            pixman_region32_fini(region->get());
            pixman_region32_init_rect(region->get(), pixels.left, pixels.top, unsigned(pixels.width()),
                                      unsigned(pixels.height()));
        }
        return region;
    }

    std::vector<Edge> edges;
    edges.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const Point& a = points[i];
        // The modulo joins the last point back to the first, which closes the polygon.
        const Point& b = points[(i + 1) % count];
        if (a.y == b.y)
            continue; // horizontal edges cross no row centre
        Edge e{double(a.x), double(a.y), double(b.x), double(b.y), 0, 0, b.y > a.y ? 1 : -1, a.x == b.x};
        const double top = std::min(e.y0, e.y1);
        const double bottom = std::max(e.y0, e.y1);
        e.firstRow = firstPixelAtOrAfter(top);
        // For an edge from y = 2 to y = 5, firstRow is ceil(1.5) = 2 and endRow is ceil(4.5) = 5.
        // Rows 2 to 4, with centres 2.5 to 4.5, are crossed.
        e.endRow = firstPixelAtOrAfter(bottom);
        if (e.firstRow < e.endRow)
            edges.push_back(e);
    }
    if (edges.empty())
        return region;
    // Sorting by first row lets edges be activated in order through next.
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.firstRow < b.firstRow; });

    std::vector<pixman_box32_t> boxes;
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::vector<std::pair<int, int>> spans, bandSpans;
    int bandTop = 0;
    // Writes one box per span for rows bandTop up to bandBottom. Consecutive rows with identical
    // spans share their boxes, giving the banded form.
    auto flushBand = [&](int bandBottom) {
        for (const auto& [left, right] : bandSpans)
            boxes.push_back({left, bandTop, right, bandBottom});
        bandSpans.clear();
    };

    std::size_t next = 0;
    int row = edges.front().firstRow;
    while (next < edges.size() || !active.empty()) {
        // With no edge active and the next starting lower, the rows between are empty. The band is
        // closed and the scan jumps ahead.
        if (active.empty() && next < edges.size() && edges[next].firstRow > row) {
            flushBand(row);
            row = edges[next].firstRow;
        }
        while (next < edges.size() && edges[next].firstRow <= row)
            active.push_back(&edges[next++]);
        // Edges whose rows all lie above the current one leave before crossings are taken.
        std::erase_if(active, [row](const Edge* e) { return e->endRow <= row; });
        if (active.empty())
            continue;

        // Between events the spans change only when a slanted edge is active; with vertical edges
        // alone a whole band of rows is alike and is taken in one step.
        int eventRow = next < edges.size() ? edges[next].firstRow : kRegionLimit;
        bool allVertical = true;
        for (const Edge* e : active) {
            eventRow = std::min(eventRow, e->endRow);
            allVertical = allVertical && e->vertical;
        }
        // Slanted edges move their crossing every row, so only one row is taken. For example, two
        // vertical edges active through rows 10 to 39, with no edge starting sooner, take 30 rows
        // in one step.
        const int rowsTaken = allVertical ? std::max(1, eventRow - row) : 1;

        crossings.clear();
        // Sampling at the row centre applies the pixel-centre rule vertically, as
        // firstPixelAtOrAfter does horizontally.
        const double centre = row + 0.5;
        for (const Edge* e : active)
            crossings.push_back({e->xAt(centre), e->direction});
        rowSpans(crossings, fillMode, spans);
        // Changed spans end the current band at this row and start a new one there. Unchanged
        // spans extend the band.
        if (spans != bandSpans) {
            flushBand(row);
            bandTop = row;
            bandSpans = spans;
        }
        row += rowsTaken;
    }
    // Closes the last band at the row where the scan stopped.
    flushBand(row);

    if (!boxes.empty()) {
        pixman_region32_fini(region->get());
        // On failure the region is set up empty before it is discarded, and null is returned.
        if (!pixman_region32_init_rects(region->get(), boxes.data(), int(boxes.size()))) {
            pixman_region32_init(region->get());
            return nullptr;
        }
    }
    return region;
}

bool CombineRgn(Region& dest, const Region& a, const Region* b, int mode) {
    auto* in = const_cast<pixman_region32_t*>(a.get());
    switch (mode) {
    case RGN_COPY:
        return pixman_region32_copy(dest.get(), in);
    case RGN_AND:
        // AND and OR need b. A null b returns false without touching dest.
        return b && pixman_region32_intersect(dest.get(), in, const_cast<pixman_region32_t*>(b->get()));
    case RGN_OR:
        return b && pixman_region32_union(dest.get(), in, const_cast<pixman_region32_t*>(b->get()));
    default:
        return false;
    }
}

namespace {

// RGNDATA as written here has a 32-byte header: header size, type, rectangle count, rectangle
// bytes and the bounding box at offset 16. Then come 16 bytes per rectangle, all as little-endian
// 32-bit values.
constexpr std::uint32_t kRgnDataHeaderSize = 32;
constexpr std::uint32_t kRdhRectangles = 1;

// Keeps the low 32 bits, so negative coordinates are written in two's complement.
void putInt32(std::uint8_t* at, std::int64_t value) {
    const auto v = std::uint32_t(value);
    at[0] = std::uint8_t(v);
    at[1] = std::uint8_t(v >> 8);
    at[2] = std::uint8_t(v >> 16);
    at[3] = std::uint8_t(v >> 24);
}

std::int32_t getInt32(const std::uint8_t* at) {
    return std::int32_t(std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
                        std::uint32_t(at[3]) << 24);
}

void putRect(std::uint8_t* at, const Rect& r) {
    putInt32(at, r.left);
    putInt32(at + 4, r.top);
    putInt32(at + 8, r.right);
    putInt32(at + 12, r.bottom);
}

} // namespace

std::uint32_t GetRegionData(const Region* region, std::uint32_t size, void* data) {
    if (!region)
        return 0;
    const std::vector<Rect> rects = region->rects();
    // For example, two rectangles need 32 + 2 × 16 = 64 bytes.
    const std::uint64_t needed = kRgnDataHeaderSize + std::uint64_t(rects.size()) * 16;
    if (needed > UINT32_MAX)
        return 0;
    if (!data)
        return std::uint32_t(needed);
    if (size < needed)
        return 0;
    auto* out = static_cast<std::uint8_t*>(data);
    putInt32(out, kRgnDataHeaderSize);
    putInt32(out + 4, kRdhRectangles);
    putInt32(out + 8, std::int64_t(rects.size()));
    putInt32(out + 12, std::int64_t(rects.size()) * 16);
    putRect(out + 16, region->box());
    for (std::size_t i = 0; i < rects.size(); ++i)
        putRect(out + kRgnDataHeaderSize + i * 16, rects[i]);
    return std::uint32_t(needed);
}

bool RegionDataEquals(const Region& region, const void* data, std::uint32_t size) {
    int count = 0;
    const pixman_box32_t* boxes =
        pixman_region32_rectangles(const_cast<pixman_region32_t*>(region.get()), &count);
    // The size check fixes the rectangle count the data must hold. The header's size, type and
    // byte-count fields at offsets 0, 4 and 12 are not compared.
    if (!data || size != kRgnDataHeaderSize + std::uint64_t(count) * 16)
        return false;
    const auto* in = static_cast<const std::uint8_t*>(data);
    const Rect box = region.box();
    if (getInt32(in + 8) != count || getInt32(in + 16) != box.left || getInt32(in + 20) != box.top ||
        getInt32(in + 24) != box.right || getInt32(in + 28) != box.bottom)
        return false;
    // Rectangles must match in pixman's order. The same pixels listed in another order compare
    // unequal.
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* r = in + kRgnDataHeaderSize + std::size_t(i) * 16;
        if (getInt32(r) != boxes[i].x1 || getInt32(r + 4) != boxes[i].y1 || getInt32(r + 8) != boxes[i].x2 ||
            getInt32(r + 12) != boxes[i].y2)
            return false;
    }
    return true;
}

RegionPtr ExtCreateRegion(const void* data, std::uint32_t size) {
    if (!data || size < kRgnDataHeaderSize)
        return nullptr;
    const auto* in = static_cast<const std::uint8_t*>(data);
    // A negative count read as int32 becomes a large unsigned value and fails the bound below.
    const std::uint32_t count = std::uint32_t(getInt32(in + 8));
    // size is at least 32 here, so the subtraction cannot wrap. The bound keeps every rectangle
    // read within size bytes.
    if (std::uint32_t(getInt32(in)) != kRgnDataHeaderSize ||
        std::uint32_t(getInt32(in + 4)) != kRdhRectangles || count > (size - kRgnDataHeaderSize) / 16)
        return nullptr;
    std::vector<pixman_box32_t> boxes;
    boxes.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* r = in + kRgnDataHeaderSize + std::size_t(i) * 16;
        const pixman_box32_t box{getInt32(r), getInt32(r + 4), getInt32(r + 8), getInt32(r + 12)};
        // Empty or inverted rectangles are dropped rather than rejected.
        if (box.x1 < box.x2 && box.y1 < box.y2)
            boxes.push_back(box);
    }
    RegionPtr region(new (std::nothrow) Region);
    // With no usable rectangle the result is the empty region, not null.
    if (!region || boxes.empty())
        return region;
    pixman_region32_fini(region->get());
    // On failure the region is set up empty before it is discarded, and null is returned.
    if (!pixman_region32_init_rects(region->get(), boxes.data(), int(boxes.size()))) {
        pixman_region32_init(region->get());
        return nullptr;
    }
    return region;
}

} // namespace quillon
