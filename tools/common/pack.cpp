/*
 * Hands rectangles to stb_rect_pack for one page, copies the placements back to the caller's list,
 * and works out how much of the page is used.
 */
#include "tools/common/pack.h"

#include <algorithm>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

namespace tools {

bool packRects(std::vector<PackRect>& rects, int w, int h) {
    stbrp_context ctx;
    // One node per column of width lets stb pack without rounding widths up.
    std::vector<stbrp_node> nodes(static_cast<size_t>(w));
    stbrp_init_target(&ctx, w, h, nodes.data(), static_cast<int>(nodes.size()));
    stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BF_sortHeight);
    std::vector<stbrp_rect> r(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        // The id ties each result to its input, whatever order stb works in.
        r[i].id = static_cast<int>(i);
        r[i].w = rects[i].w;
        r[i].h = rects[i].h;
    }
    const bool all = r.empty() || stbrp_pack_rects(&ctx, r.data(), static_cast<int>(r.size())) == 1;
    for (const auto& p : r) {
        auto& d = rects[static_cast<size_t>(p.id)];
        // The position means something only where `packed` is set.
        d.packed = p.was_packed != 0;
        d.x = p.x;
        d.y = p.y;
    }
    return all;
}

std::pair<int, int> coveredSize(const std::vector<PackRect>& rects, int w, int h, int margin) {
    int right = 0, bottom = 0;
    for (const PackRect& r : rects)
        if (r.packed) {
            right = std::max(right, r.x + r.w + margin);
            bottom = std::max(bottom, r.y + r.h + margin);
        }
    // 130 becomes 133 / 4 * 4 = 132, and 0 becomes 4, so a side is not empty unless the page
    // itself is.
    auto up4 = [](int v) { return (std::max(v, 1) + 3) / 4 * 4; };
    return {std::min(w, up4(right)), std::min(h, up4(bottom))};
}

const std::vector<std::pair<int, int>>& pageSizes() {
    // Each size has twice the area of the one before, doubling width and height in turn.
    static const std::vector<std::pair<int, int>> sizes = {
        {128, 128}, {256, 128}, {256, 256}, {512, 256}, {512, 512}, {1024, 512},
        {1024, 1024}, {2048, 1024}, {2048, 2048}};
    return sizes;
}

}  // namespace tools
