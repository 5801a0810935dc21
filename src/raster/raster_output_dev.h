// The engine's output device: turns Poppler's drawing callbacks into calls of the drawing surface,
// keeps the clip region with its save stack, and collects the links of the displayed pages.
#pragma once

#include "raster/link_records.h"
#include "raster/path_drawing.h"
#include "raster/text_output.h"
#include "surface/page_budget.h"
#include "surface/region.h"

#include <OutputDev.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quillon {

class RasterOutputDev : public OutputDev {
  public:
    RasterOutputDev();
    ~RasterOutputDev() override;
    RasterOutputDev(const RasterOutputDev&) = delete;
    RasterOutputDev& operator=(const RasterOutputDev&) = delete;

    // A document starts: fonts are looked up in its cross-reference table from now on. Poppler
    // has no such call; the document-open call makes it once after construction.
    void startDoc(XRef* xref);

    // The links of the pages displayed since the list was last emptied, in the engine's order.
    const std::vector<PageLinkRecord>& links() const { return m_links; }
    void clearLinks() { m_links.clear(); }

    // What each page may take of memory and time (the limits of resource_limits.h by default).
    void setPageLimits(std::uint64_t memory, std::chrono::milliseconds time);
    // The limit the page under way (or the page displayed last) has passed, if any; reads the clock.
    PageLimit checkPageLimits() { return m_budget.check(); }
    PageLimit pageLimitPassed() const { return m_budget.passed(); }

    // From another thread: the page under way ends within a few operators, and so does every later
    // page until this is taken back; their drawing is no longer wanted.
    void abandonPages(bool abandon) { m_abandoned.store(abandon, std::memory_order_relaxed); }
    bool pagesAbandoned() const { return m_abandoned.load(std::memory_order_relaxed); }

    // Size of the current page in device pixels.
    int pageWidth() const { return m_pageWidth; }
    int pageHeight() const { return m_pageHeight; }

    // The operation table.
    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    // Type 3 glyphs come through drawChar like any other glyph; their procedures are never run.
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return true; }
    // Smooth shadings are painted here into one picture each (gradient_shading.h, mesh_shading.h),
    // with the page's limits asked as they go; the engine's own splitting never asks.
    bool useShadedFills(int type) override { return type >= 2 && type <= 7; }
    bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin, double tMax) override;
    bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double sMin, double sMax) override;
    bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) override;
    bool patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) override;
    // Tiling patterns are drawn tile by tile as the engine would, with less work per tile and the
    // page's limits asked before every tile (tiling_pattern.h).
    bool useTilingPatternFill() override { return true; }
    bool tilingPatternFill(GfxState* state, Gfx* gfx, Catalog* catalog, GfxTilingPattern* pattern,
                           const double* matrix, int x0, int y0, int x1, int y1, double xStep,
                           double yStep) override;
    void startPage(int pageNum, GfxState* state, XRef* xref) override;
    void endPage() override;
    void dump() override {}

    void saveState(GfxState* state) override;
    void restoreState(GfxState* state) override;

    void updateAll(GfxState* state) override;
    void updateCTM(GfxState* state, double m11, double m12, double m21, double m22, double m31,
                   double m32) override;
    void updateLineDash(GfxState* state) override;
    void updateFlatness(GfxState* state) override;
    void updateLineJoin(GfxState* state) override;
    void updateLineCap(GfxState* state) override;
    void updateMiterLimit(GfxState*) override {}
    void updateLineWidth(GfxState* state) override;
    // Drawing reads the colours from the state and paints opaquely.
    void updateFillColor(GfxState*) override {}
    void updateStrokeColor(GfxState*) override {}
    void updateFillOpacity(GfxState*) override {}
    void updateStrokeOpacity(GfxState*) override {}
    void updateFont(GfxState* state) override;

    void stroke(GfxState* state) override;
    void fill(GfxState* state) override;
    void eoFill(GfxState* state) override;
    void clip(GfxState* state) override;
    void eoClip(GfxState* state) override;

    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode code, int nBytes, const Unicode* u, int uLen) override;

    void beginMarkedContent(const char* name, Dict* properties) override;
    void endMarkedContent(GfxState* state) override;

    void processLink(AnnotLink* link) override;

  protected:
    const Region& clipRegion() const { return *m_clip; }

  private:
    using SharedRegion = std::shared_ptr<const Region>;
    void setClip(SharedRegion region);
    void clipToPath(GfxState* state, int fillMode);
    Point userToDevice(double x, double y) const;

    int m_flatness = 0;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    // A saved state shares the clip region in force: regions are never changed once made.
    SharedRegion m_clip;
    std::vector<SharedRegion> m_saved; // the clip regions of the saved states, newest last
    PageBudget m_budget;
    // For a shading or tiling pattern to ask as it goes whether the page has passed a limit.
    const std::function<bool()> m_pastPageLimits = [this] { return checkPageLimits() != PageLimit::None; };
    std::atomic<bool> m_abandoned{false};
    PathConverter m_path;
    TextOutput m_text;
    std::vector<PageLinkRecord> m_links;
    NamedDestinationPages m_namedPages;
};

} // namespace quillon
