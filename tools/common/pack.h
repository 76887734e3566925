#pragma once
// Rectangle packing into one page (skyline, best fit), deterministic for the
// same input order.
#include <vector>

namespace tools {

struct PackRect {
    int w = 0, h = 0;  // size including any spacing the caller wants
    int x = 0, y = 0;  // placement, set by packRects
    bool packed = false;
};

// Packs as many rectangles as fit into a w × h page; returns true when all did.
bool packRects(std::vector<PackRect>& rects, int w, int h);

// The part of a w × h page that the packed rectangles cover, plus `margin` on
// the far sides, each side rounded up to a multiple of 4. Pages are cropped to
// it: a texture's empty rows and columns would take memory for nothing.
std::pair<int, int> coveredSize(const std::vector<PackRect>& rects, int w, int h, int margin = 0);

// The page sizes tried, smallest first, up to 2048 × 2048.
const std::vector<std::pair<int, int>>& pageSizes();

}  // namespace tools
