/*
 * Moves a content node within a view in response to drags, the wheel and its own velocity. Range
 * checks rest on viewBounds() and contentBounds(), both in the view's local space, and offsetFor()
 * turns them into the correction that brings the content back in range. During a drag onDrag()
 * places the content while update() measures its speed; after onEndDrag() update() uses that speed
 * to glide, or springs the content back from an end. The bounds helpers dereference content and
 * the view, so public entry points check ready() first.
 */
#include "platform/input/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/frame.h"

namespace platform {
namespace {

// How far an elastic drag actually moves for a pull of `over` past the end.
float rubber(float over, float viewSize) {
    // The result has the sign of over and approaches viewSize without reaching it, so the pull
    // gets stiffer the further it goes. For over = 100 and viewSize = 200 the ratio is 0.275,
    // giving (1 - 1 / 1.275) * 200, about 43.
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.f : 1.f);
}

// A critically damped spring towards target (the usual game-engine smooth damp).
float smoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Polynomial approximation of exp(-x), the decay of the spring over one step.
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = (out - target) / dt;
    }
    return out;
}

float& axis(Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float axis(const Vec2& v, int a) { return a == 0 ? v.x : v.y; }

}  // namespace

// Without a node nothing is marked, so a later call tries again; with one, the paths are looked up
// a single time. References that were set directly win over paths. The const_cast is there because
// const queries such as normalizedPosition() get here through ready().
void ScrollRect::resolve() const {
    if (resolved_ || !node()) return;
    resolved_ = true;
    auto* self = const_cast<ScrollRect*>(this);
    if (!content && !contentPath.empty()) self->content = node()->find(contentPath);
    if (!viewport && !viewportPath.empty()) self->viewport = node()->find(viewportPath);
}

Node* ScrollRect::view() const { return alive(viewport) ? viewport.get() : node(); }

bool ScrollRect::ready() const {
    resolve();
    return alive(content) && view() && content->isUI() && view()->isUI();
}

ScrollRect::Bounds ScrollRect::viewBounds() const {
    const Rect r = view()->rect();
    return {{r.x, r.y}, {r.x + r.w, r.y + r.h}};
}

// Transforming all four corners and taking their extremes keeps the box right for scaled or
// rotated content. The box starts inverted, so the first corner replaces both limits.
ScrollRect::Bounds ScrollRect::contentBounds() const {
    const Mat4 toView = view()->worldToLocal() * content->localToWorld();
    const Rect r = content->rect();
    Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
        const Vec3 p = toView.transformPoint({c.x, c.y, 0});
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    // Content shorter than the view behaves as if it filled it, staying at its pivot's end.
    const Bounds v = viewBounds();
    const Vec2 pivot = content->rectTransform()->pivot;
    for (int a = 0; a < 2; ++a) {
        // With a view 300 high and content 100 high, excess is 200. A pivot y of 1 puts all 200
        // below the content, so it rests at the top; a pivot y of 0 puts it above, so it rests at
        // the bottom.
        const float excess = (axis(v.max, a) - axis(v.min, a)) - (axis(b.max, a) - axis(b.min, a));
        if (excess > 0) {
            axis(b.min, a) -= excess * axis(pivot, a);
            axis(b.max, a) += excess * (1 - axis(pivot, a));
        }
    }
    return b;
}

Vec2 ScrollRect::offsetFor(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const Bounds v = viewBounds();
    const Bounds c = contentBounds();
    for (int a = 0; a < 2; ++a) {
        if (a == 0 ? !horizontal : !vertical) continue;
        const float minOffset = axis(v.min, a) - (axis(c.min, a) + axis(delta, a));
        const float maxOffset = axis(v.max, a) - (axis(c.max, a) + axis(delta, a));
        if (minOffset < -0.001f) axis(offset, a) = minOffset;
        else if (maxOffset > 0.001f) axis(offset, a) = maxOffset;
    }
    return offset;
}

// Working in the view's units makes the content follow the pointer at whatever scale the canvas is
// drawn.
Vec2 ScrollRect::localPointer(Vec2 screen) const {
    const Vec3 p = view()->inverseTransformPoint({screen.x, screen.y, 0});
    return {p.x, p.y};
}

void ScrollRect::setContentPosition(Vec2 p) {
    Vec2 now = content->anchoredPosition();
    if (horizontal) now.x = p.x;
    if (vertical) now.y = p.y;
    content->setAnchoredPosition(now);
}

void ScrollRect::onBeginDrag(const PointerEvent& e) {
    if (!ready()) return;
    dragging_ = true;
    velocity = {};
    pointerStart_ = localPointer(e.position);
    contentStart_ = content->anchoredPosition();
}

void ScrollRect::onDrag(const PointerEvent& e) {
    if (!ready() || !dragging_) return;
    // Measured from the start of the drag rather than added up per event, so neither rounding nor
    // the rubber effect accumulates.
    Vec2 pos = contentStart_ + (localPointer(e.position) - pointerStart_);
    const Vec2 offset = offsetFor(pos - content->anchoredPosition());
    pos = pos + offset;
    // At this point pos sits exactly at the end, which is where a clamped drag stops. Elastic
    // movement gives part of the pull back: 100 past the end of a 200 view leaves an offset of
    // -100, and subtracting rubber(-100) shows the content about 43 past it.
    if (movementType == MovementType::Elastic) {
        const Bounds v = viewBounds();
        for (int a = 0; a < 2; ++a)
            if (axis(offset, a) != 0)
                axis(pos, a) -= rubber(axis(offset, a), axis(v.max, a) - axis(v.min, a));
    }
    setContentPosition(pos);
}

// Velocity is left as update() last measured it, which is what makes the content glide on.
void ScrollRect::onEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::onScroll(const PointerEvent& e) {
    if (!ready() || dragging_) return;
    Vec2 d = e.delta;
    // A vertical-only view scrolls with either wheel axis.
    if (vertical && !horizontal && std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
    if (horizontal && !vertical && std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
    // Wheel away from the player shows what lies above: the content moves down;
    // wheel right shows what lies to the right: the content moves left.
    Vec2 pos = content->anchoredPosition() + Vec2{-d.x, -d.y} * scrollSensitivity;
    if (movementType != MovementType::Unrestricted) pos = pos + offsetFor(pos - content->anchoredPosition());
    velocity = {};
    setContentPosition(pos);
    // Keeps the wheel's jump out of the speed measured if a drag starts before the next update().
    previous_ = content->anchoredPosition();
}

void ScrollRect::update() {
    if (!ready()) return;
    const float dt = Time::fixedStep;  // UI time: unaffected by the physics time scale
    const Vec2 offset = offsetFor({});
    Vec2 pos = content->anchoredPosition();
    if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity.x != 0 || velocity.y != 0)) {
        for (int a = 0; a < 2; ++a) {
            if (a == 0 ? !horizontal : !vertical) {
                axis(velocity, a) = 0;
                continue;
            }
            float& v = axis(velocity, a);
            // The spring takes precedence over inertia. Its target is the current position plus
            // the offset, the end of the range, and it starts from the gliding speed, so content
            // running past an end turns round smoothly.
            if (movementType == MovementType::Elastic && axis(offset, a) != 0) {
                axis(pos, a) = smoothDamp(axis(pos, a), axis(pos, a) + axis(offset, a), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // Raising to dt makes the decay independent of step length: at a rate of 0.135, a
                // speed of 1000 is down to 135 after one second. Below 1 unit per second it is cut
                // to zero, as the decay alone would drag on.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                axis(pos, a) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) pos = pos + offsetFor(pos - content->anchoredPosition());
        setContentPosition(pos);
    }
    if (dragging_ && inertia) {
        const Vec2 now = content->anchoredPosition();
        const Vec2 fresh = (now - previous_) * (1 / dt);
        // Blends about a tenth of a second of movement, so one jerky frame does not decide the
        // glide. With a step of 0.02, k is 0.2 and a fifth of the difference is taken over.
        const float k = std::min(1.f, dt * 10);
        velocity = velocity + (fresh - velocity) * k;
    }
    previous_ = content->anchoredPosition();
}

// For a view from 0 to 100 and content from -150 to 150 the range is 200 and the result (0 + 150)
// / 200 = 0.75. Content pulled past an end gives values outside 0 to 1.
Vec2 ScrollRect::normalizedPosition() const {
    if (!ready()) return {};
    const Bounds v = viewBounds(), c = contentBounds();
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        const float range = (axis(c.max, a) - axis(c.min, a)) - (axis(v.max, a) - axis(v.min, a));
        if (range <= 0.0001f) {
            // Nothing to scroll: report the end the content sits at.
            axis(out, a) = axis(v.min, a) > axis(c.min, a) + 0.001f ? 1.f : 0.f;
            continue;
        }
        axis(out, a) = (axis(v.min, a) - axis(c.min, a)) / range;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
    setHorizontalNormalizedPosition(p.x);
    setVerticalNormalizedPosition(p.y);
}

// Inverts normalizedPosition(): 0.75 with a range of 200 and the view's bottom at 0 wants the
// content's bottom at -150. The position is written directly, so this works even when vertical is
// false, and y is not clamped. Clearing the speed stops a running glide, and updating previous_
// keeps the jump from being measured as drag speed.
void ScrollRect::setVerticalNormalizedPosition(float y) {
    if (!ready()) return;
    const Bounds v = viewBounds(), c = contentBounds();
    const float range = (c.max.y - c.min.y) - (v.max.y - v.min.y);
    if (range <= 0) return;
    const float wanted = v.min.y - y * range;  // where the content's bottom must be
    Vec2 pos = content->anchoredPosition();
    pos.y += wanted - c.min.y;
    content->setAnchoredPosition(pos);
    velocity.y = 0;
    previous_ = content->anchoredPosition();
}

void ScrollRect::setHorizontalNormalizedPosition(float x) {
    if (!ready()) return;
    const Bounds v = viewBounds(), c = contentBounds();
    const float range = (c.max.x - c.min.x) - (v.max.x - v.min.x);
    if (range <= 0) return;
    const float wanted = v.min.x - x * range;
    Vec2 pos = content->anchoredPosition();
    pos.x += wanted - c.min.x;
    content->setAnchoredPosition(pos);
    velocity.x = 0;
    previous_ = content->anchoredPosition();
}

// The property lambdas capture this, so the returned member must not outlive the component. Going
// through the setters also stops a glide on that axis.
std::optional<FloatMember> ScrollRect::floatMember(std::string_view name) {
    if (name == "verticalNormalizedPosition")
        return FloatMember::ofProperty([this] { return verticalNormalizedPosition(); },
                                       [this](float v) { setVerticalNormalizedPosition(v); });
    if (name == "horizontalNormalizedPosition")
        return FloatMember::ofProperty([this] { return horizontalNormalizedPosition(); },
                                       [this](float v) { setHorizontalNormalizedPosition(v); });
    if (name == "elasticity") return FloatMember::ofField(elasticity);
    if (name == "decelerationRate") return FloatMember::ofField(decelerationRate);
    return std::nullopt;
}

}  // namespace platform
