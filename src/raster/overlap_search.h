// Finds, among the bounding boxes of a path's subpaths, the first one from a given index on that
// overlaps a given box, in logarithmic time for paths of many subpaths without area.
#pragma once

#include <vector>

namespace quillon {

// Corners as the path converter keeps them; overlapping is strict on every side.
struct SubpathBox {
    int xMin, xMax, yMin, yMax;
};

inline bool boxesOverlap(const SubpathBox& p, const SubpathBox& q) {
    return p.xMax > q.xMin && p.xMin < q.xMax && p.yMax > q.yMin && p.yMin < q.yMax;
}

class OverlapSearch {
  public:
    explicit OverlapSearch(const std::vector<SubpathBox>& boxes);

    // The smallest index k >= from whose box overlaps box, or -1.
    int firstOverlapping(int from, const SubpathBox& box) const;

  private:
    // Only a box with height can overlap a flat one, only one with width a thin one, and only one
    // with both a point: each node keeps the extent of each of these groups below it.
    enum Group { kAll, kWithHeight, kWithWidth, kWithArea, kGroups };
    struct Extent {
        int xMin, xMax, yMin, yMax; // empty while xMin > xMax
    };

    int find(int node, int low, int high, int from, const SubpathBox& box, Group group) const;

    const std::vector<SubpathBox>& m_boxes;
    int m_size = 0;
    std::vector<Extent> m_extents; // kGroups per node, nodes numbered from 1 as in a heap
};

} // namespace quillon
