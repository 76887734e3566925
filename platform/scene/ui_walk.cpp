/*
 * Turns the scene's canvases into a flat sequence of graphics with their inherited state.
 * liveCanvases picks and orders the starting nodes, and visitNode descends from each, passing
 * transform, opacity, raycast flag and clip down by value. The helpers at the end reduce
 * transformed rectangles to screen-aligned ones, which is the form the clip is kept in.
 */
#include "platform/scene/ui_walk.h"

#include <algorithm>
#include <vector>

#include "platform/scene/canvas.h"
#include "platform/scene/graphic.h"
#include "platform/scene/node.h"
#include "platform/scene/rect_mask.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

// Only roots are examined, so a canvas further down starts no walk of its own. The raw pointers
// are borrowed from the scene and hold only while its roots stay in place.
std::vector<std::pair<Node*, Canvas*>> liveCanvases(const Scene& scene) {
    std::vector<std::pair<Node*, Canvas*>> out;
    for (const NodePtr& root : scene.roots())
        if (root->activeSelf())
            if (auto* c = root->getComponent<Canvas>()) out.emplace_back(root.get(), c);
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.second->sortingOrder < b.second->sortingOrder; });
    return out;
}

// ctx is a copy: what this node changes reaches its descendants but not its siblings.
void visitNode(Node* n, const Mat4& parentWorld, UiVisit ctx, const std::function<void(const UiVisit&)>& visit) {
    if (!n->activeSelf()) return;
    ctx.world = parentWorld * n->localMatrix();
    const auto& comps = n->components();
    // Groups and masks are handled before any graphic, so they affect the node's own graphics
    // whatever the component order.
    for (const auto& c : comps) {
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
            if (g->ignoreParentGroups) {
                // Replaces what was inherited. In the other branch values combine: alpha 0.5 under
                // a parent's 0.5 gives 0.25, and one group that lets input through is enough to
                // clear the flag.
                ctx.alpha = g->alpha;
                ctx.blocksRaycasts = g->blocksRaycasts;
            } else {
                ctx.alpha *= g->alpha;
                ctx.blocksRaycasts = ctx.blocksRaycasts && g->blocksRaycasts;
            }
        } else if (auto* m = dynamic_cast<RectMask*>(c.get()); m && m->enabled) {
            Rect r = n->rect();
            // Padding counts on both sides: 100 x 50 at (0, 0) with padding -10 becomes 80 x 30 at
            // (10, 10).
            r = {r.x - m->padding, r.y - m->padding, r.w + 2 * m->padding, r.h + 2 * m->padding};
            const Rect s = screenBounds(ctx.world, r);
            // Nested masks can only narrow the clip. The first one sets it outright, because
            // ctx.clip means nothing until clipped is true.
            ctx.clip = ctx.clipped ? intersect(ctx.clip, s) : s;
            ctx.clipped = true;
        }
    }
    for (const auto& c : comps)
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            ctx.graphic = g;
            visit(ctx);
        }
    ctx.graphic = nullptr;
    // Index walk: a visit may not reshape the tree, but a copy would cost every frame.
    for (size_t i = 0; i < n->childCount(); ++i) visitNode(n->child(i).get(), ctx.world, ctx, visit);
}

}  // namespace

Rect screenBounds(const Mat4& world, const Rect& r) {
    // All four corners are needed, since a rotation or a negative scale can make any of them the
    // extreme one.
    const Vec3 corners[4] = {world.transformPoint({r.x, r.y, 0}), world.transformPoint({r.x + r.w, r.y, 0}),
                             world.transformPoint({r.x, r.y + r.h, 0}),
                             world.transformPoint({r.x + r.w, r.y + r.h, 0})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec3& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not meet give a size of zero rather than a negative one: spans 0..10 and
    // 20..30 yield x = 20, w = 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void applyCanvasScalers(const Scene& scene, int screenWidth, int screenHeight) {
    for (auto& [node, canvas] : liveCanvases(scene))
        if (auto* s = node->getComponent<CanvasScaler>()) s->apply(screenWidth, screenHeight);
}

void walkUi(const Scene& scene, const std::function<void(const UiVisit&)>& visit) {
    for (auto& [node, canvas] : liveCanvases(scene)) visitNode(node, Mat4::identity(), UiVisit{}, visit);
}

}  // namespace platform
