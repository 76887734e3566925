#pragma once
// The walk over the UI that drawing and input share, so that both see the same
// graphics in the same order with the same opacity, raycast flags and clipping.
#include <functional>

#include "platform/math/mat4.h"
#include "platform/scene/rect_transform.h"

namespace platform {

class Scene;
class Graphic;

struct UiVisit {
    Graphic* graphic = nullptr;
    Mat4 world;                  // node-local to screen pixels (origin bottom-left)
    float alpha = 1.f;           // product of the canvas group alphas that apply
    bool blocksRaycasts = true;  // false under a group that lets input through
    bool clipped = false;        // a RectMask above (or on) the node clips it
    Rect clip;                   // the clip in screen pixels, when clipped
};

// Applies the CanvasScaler of every live root canvas for a screen of that size.
void applyCanvasScalers(const Scene& scene, int screenWidth, int screenHeight);

// Visits every graphic on a live node under the scene's live root canvases in
// draw order: canvases by sorting order (scene order among equals), then depth
// first in child order, a node's own graphics before its children. Later visits
// draw over earlier ones, so the last hit is the topmost.
void walkUi(const Scene& scene, const std::function<void(const UiVisit&)>& visit);

// The screen-aligned bounds of a node-local rectangle.
Rect screenBounds(const Mat4& world, const Rect& local);
Rect intersect(const Rect& a, const Rect& b);

}  // namespace platform
