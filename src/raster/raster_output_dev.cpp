// The device's operation table: page set-up, the clip region and its save stack, and the hand-over
// of paths, glyphs, marked content and links to the modules that draw them.
#include "raster/raster_output_dev.h"

#include "raster/device_coords.h"
#include "raster/gradient_shading.h"
#include "raster/marked_content.h"
#include "raster/mesh_shading.h"
#include "raster/tiling_pattern.h"
#include "surface/drawing_surface.h"

#include <Annot.h>
#include <PDFDoc.h>

#include <algorithm>

namespace quillon {

namespace {

constexpr ColorRef kLinkBorderColor = 0xFF0000; // blue

// A clip region lives as long as the states saved with it: its memory is the page's while it does.
// A region the page's budget cannot take leaves nothing drawable, and the page ends at its next
// check.
std::shared_ptr<const Region> chargedToPage(RegionPtr region) {
    const std::uint64_t bytes = region->bytes();
    if (!TakeFromPageBudget(bytes))
        return std::make_shared<Region>();
    return {region.release(), [bytes](const Region* gone) {
                GiveToPageBudget(bytes);
                delete gone;
            }};
}

} // namespace

RasterOutputDev::RasterOutputDev() : m_clip(std::make_shared<Region>()) {}

RasterOutputDev::~RasterOutputDev() {
    if (CurrentPageBudget() == &m_budget)
        SetCurrentPageBudget(nullptr);
}

void RasterOutputDev::setPageLimits(std::uint64_t memory, std::chrono::milliseconds time) {
    m_budget = PageBudget(memory, time);
}

void RasterOutputDev::startDoc(XRef* xref) {
    m_text.startDoc(xref);
    m_namedPages = NamedDestinationPages(xref);
}

void RasterOutputDev::startPage(int, GfxState* state, XRef*) {
    m_pageWidth = std::max(0, roundCoordinate(state->getPageWidth()));
    m_pageHeight = std::max(0, roundCoordinate(state->getPageHeight()));
    m_saved.clear(); // whatever an unbalanced page left
    m_flatness = 0;
    m_budget.start();
    SetCurrentPageBudget(&m_budget);
    // Regions are scan converted within a fixed range: a larger page keeps what lies in it.
    setClip(std::make_shared<Region>(
        Rect{0, 0, std::min(m_pageWidth, kRegionLimit), std::min(m_pageHeight, kRegionLimit)}));
    m_text.startPage();
}

void RasterOutputDev::endPage() {
    if (CurrentPageBudget() == &m_budget)
        SetCurrentPageBudget(nullptr);
}

void RasterOutputDev::setClip(SharedRegion region) {
    m_clip = std::move(region);
    RecordClip(m_clip.get());
}

void RasterOutputDev::saveState(GfxState*) {
    m_saved.push_back(m_clip);
    RecordClip(m_clip.get());
}

void RasterOutputDev::restoreState(GfxState* state) {
    if (m_saved.empty())
        return;
    m_flatness = state->getFlatness();
    SharedRegion saved = std::move(m_saved.back());
    m_saved.pop_back();
    setClip(std::move(saved));
}

void RasterOutputDev::updateAll(GfxState* state) {
    checkLineAttributes(*state);
    updateFlatness(state);
    updateFont(state);
}

void RasterOutputDev::updateCTM(GfxState* state, double, double, double, double, double, double) {
    checkLineAttributes(*state);
}

void RasterOutputDev::updateLineDash(GfxState* state) {
    checkLineAttributes(*state);
}

void RasterOutputDev::updateFlatness(GfxState* state) {
    m_flatness = state->getFlatness();
}

void RasterOutputDev::updateLineJoin(GfxState* state) {
    checkLineAttributes(*state);
}

void RasterOutputDev::updateLineCap(GfxState* state) {
    checkLineAttributes(*state);
}

void RasterOutputDev::updateLineWidth(GfxState* state) {
    checkLineAttributes(*state);
}

void RasterOutputDev::updateFont(GfxState* state) {
    m_text.updateFont(state);
}

void RasterOutputDev::stroke(GfxState* state) {
    strokePath(m_path, *state, *m_clip, m_flatness, m_pageWidth, m_pageHeight);
}

void RasterOutputDev::fill(GfxState* state) {
    fillPath(m_path, *state, *m_clip, m_flatness, kNonZero, m_pageWidth, m_pageHeight);
}

void RasterOutputDev::eoFill(GfxState* state) {
    fillPath(m_path, *state, *m_clip, m_flatness, kEvenOdd, m_pageWidth, m_pageHeight);
}

void RasterOutputDev::clip(GfxState* state) {
    clipToPath(state, kNonZero);
}

void RasterOutputDev::eoClip(GfxState* state) {
    clipToPath(state, kEvenOdd);
}

// A path without area leaves an empty clip until the state is restored.
void RasterOutputDev::clipToPath(GfxState* state, int fillRule) {
    RegionPtr area = pathRegion(m_path, *state, m_flatness, fillRule, m_pageWidth, m_pageHeight);
    auto clipped = std::make_unique<Region>();
    if (area)
        CombineRgn(*clipped, *m_clip, area.get(), RGN_AND);
    setClip(chargedToPage(std::move(clipped)));
}

// A shading cut short by a limit has drawn what it drew; the page ends at the engine's next check.
bool RasterOutputDev::axialShadedFill(GfxState* state, GfxAxialShading* shading, double, double) {
    return paintAxialShading(*state, *shading, *m_clip, m_pageWidth, m_pageHeight, m_pastPageLimits);
}

bool RasterOutputDev::radialShadedFill(GfxState* state, GfxRadialShading* shading, double, double) {
    return paintRadialShading(*state, *shading, *m_clip, m_pageWidth, m_pageHeight, m_pastPageLimits);
}

bool RasterOutputDev::gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) {
    paintGouraudShading(*state, *shading, *m_clip, m_pageWidth, m_pageHeight, m_pastPageLimits);
    return true;
}

bool RasterOutputDev::patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) {
    paintPatchMeshShading(*state, *shading, *m_clip, m_pageWidth, m_pageHeight, m_pastPageLimits);
    return true;
}

bool RasterOutputDev::tilingPatternFill(GfxState*, Gfx* gfx, Catalog*, GfxTilingPattern* pattern,
                                        const double* matrix, int x0, int y0, int x1, int y1, double xStep,
                                        double yStep) {
    return drawTiles(*gfx, *pattern, matrix, x0, y0, x1, y1, xStep, yStep, m_pastPageLimits);
}

void RasterOutputDev::drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                               double originY, CharCode code, int nBytes, const Unicode* u, int uLen) {
    m_text.drawChar(state, *m_clip, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
}

void RasterOutputDev::beginMarkedContent(const char* name, Dict* properties) {
    quillon::beginMarkedContent(name, properties);
}

void RasterOutputDev::endMarkedContent(GfxState*) {
    quillon::endMarkedContent();
}

// The engine's own conversion (cvtUserToDev) rounds the same way but overflows on coordinates far
// outside the page, which link rectangles may well have.
Point RasterOutputDev::userToDevice(double x, double y) const {
    const double* m = getDefCTM();
    return Point{roundCoordinate(m[0] * x + m[2] * y + m[4]), roundCoordinate(m[1] * x + m[3] * y + m[5])};
}

// Called after the page content, once per link annotation, while the page's default matrix holds.
void RasterOutputDev::processLink(AnnotLink* link) {
    double x1, y1, x2, y2;
    link->getRect(&x1, &y1, &x2, &y2);
    const Point p1 = userToDevice(x1, y1), p2 = userToDevice(x2, y2);

    // The border width is in pixels whatever the resolution, and the border ignores the clip.
    const double border = linkBorderWidth(*link);
    if (border > 0) {
        const Point ring[] = {p1, userToDevice(x2, y1), p2, userToDevice(x1, y2), p1};
        emitPolyline(nullptr, kLinkBorderColor, ring, 5, roundCoordinate(border), false);
    }

    PDFDoc* doc = link->getDoc();
    if (!doc || !doc->getCatalog())
        return;
    auto target = linkTarget(link->getAction(), *doc->getCatalog(), m_namedPages);
    if (!target)
        return;
    m_links.push_back(PageLinkRecord{std::min(p1.x, p2.x), std::max(p1.x, p2.x), std::min(p1.y, p2.y),
                                     std::max(p1.y, p2.y), std::move(*target)});
}

} // namespace quillon
