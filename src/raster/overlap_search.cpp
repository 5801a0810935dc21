/*
 * Builds a tree over the boxes by halving the index range. Each node stores, for each of four
 * groups (all boxes, those with height, with width, with both), the rectangle enclosing that
 * group's boxes below it. firstOverlapping picks the one group that can meet the query, and find
 * walks the tree left child first. The boxes are held by reference and must outlive the search.
 */
#include "raster/overlap_search.h"

#include <algorithm>
#include <climits>

namespace quillon {

namespace {

// Minimums start at INT_MAX and maximums at INT_MIN. An empty extent therefore has xMin > xMax,
// and taking min and max with it leaves the other child's extent unchanged.
constexpr int kEmpty[4] = {INT_MAX, INT_MIN, INT_MAX, INT_MIN};

} // namespace

OverlapSearch::OverlapSearch(const std::vector<SubpathBox>& boxes) : m_boxes(boxes) {
    m_size = int(boxes.size());
    if (m_size == 0)
        return;
    // Heap numbering of a tree that halves n leaves stays below 4n nodes.
    m_extents.assign(std::size_t(4) * std::size_t(m_size) * kGroups,
                     Extent{kEmpty[0], kEmpty[1], kEmpty[2], kEmpty[3]});
    // Built bottom-up over the same halving that find() walks.
    auto build = [&](auto& self, int node, int low, int high) -> void {
        Extent* extents = &m_extents[std::size_t(node) * kGroups];
        if (high - low == 1) {
            const SubpathBox& b = m_boxes[std::size_t(low)];
            const bool height = b.yMax > b.yMin, width = b.xMax > b.xMin;
            // A box without height joins only the all and width groups; a box with neither height
            // nor width joins only the all group.
            const bool in[kGroups] = {true, height, width, height && width};
            for (int g = 0; g < kGroups; ++g)
                if (in[g])
                    extents[g] = Extent{b.xMin, b.xMax, b.yMin, b.yMax};
            return;
        }
        const int mid = low + (high - low) / 2;
        self(self, 2 * node, low, mid);
        self(self, 2 * node + 1, mid, high);
        for (int g = 0; g < kGroups; ++g) {
            const Extent& l = m_extents[std::size_t(2 * node) * kGroups + std::size_t(g)];
            const Extent& r = m_extents[std::size_t(2 * node + 1) * kGroups + std::size_t(g)];
            extents[g] = Extent{std::min(l.xMin, r.xMin), std::max(l.xMax, r.xMax), std::min(l.yMin, r.yMin),
                                std::max(l.yMax, r.yMax)};
        }
    };
    build(build, 1, 0, m_size);
}

int OverlapSearch::firstOverlapping(int from, const SubpathBox& box) const {
    if (from < 0 || from >= m_size)
        return -1;
    const bool height = box.yMax > box.yMin, width = box.xMax > box.xMin;
    if (height && width)
        return boxesOverlap(m_boxes[std::size_t(from)], box) ? from : find(1, 0, m_size, from, box, kAll);
    // A flat query (width but no height) can only meet boxes with height, a thin one boxes with
    // width, and a point boxes with both.
    return find(1, 0, m_size, from, box, height ? kWithWidth : width ? kWithHeight : kWithArea);
}

int OverlapSearch::find(int node, int low, int high, int from, const SubpathBox& box, Group group) const {
    if (high <= from)
        return -1;
    const Extent& e = m_extents[std::size_t(node) * kGroups + std::size_t(group)];
    // Every box of the group lies inside e, so if e misses the query, no box below this node can
    // meet it.
    if (e.xMin > e.xMax || !boxesOverlap(SubpathBox{e.xMin, e.xMax, e.yMin, e.yMax}, box))
        return -1;
    if (high - low == 1)
        return boxesOverlap(m_boxes[std::size_t(low)], box) ? low : -1;
    const int mid = low + (high - low) / 2;
    const int left = find(2 * node, low, mid, from, box, group);
    // Taking the left subtree first and falling back to the right makes the result the smallest
    // index found.
    return left >= 0 ? left : find(2 * node + 1, mid, high, from, box, group);
}

} // namespace quillon
