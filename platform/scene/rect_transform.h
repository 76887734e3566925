#pragma once
// The rectangle of a UI node, with the usual anchor semantics:
//   - anchorMin/anchorMax are fractions of the parent's rectangle;
//   - the node's size is the anchors' span in the parent plus sizeDelta;
//   - anchoredPosition places the pivot relative to the anchor reference point
//     (the anchors' corners interpolated by the pivot).
#include "platform/math/vec.h"

namespace platform {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // lower-left corner and size
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
};

}  // namespace platform
