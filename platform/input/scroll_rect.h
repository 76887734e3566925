#pragma once
// A scroll view: drags move the content node inside the viewport; released, the
// content glides on with decelerating inertia, and springs back when it was
// pulled past an end (elastic movement). The viewport is usually clipped by a
// RectMask. Positions are in the viewport's units; the content is expected to be
// a direct child of the viewport.
#include <string>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/pointer.h"

namespace platform {

class ScrollRect : public Behaviour, public DragHandler, public ScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    NodePtr content;
    NodePtr viewport;  // null: this component's node
    // Slash paths from this node, resolved on first use when content or viewport
    // is not set (templates name them, since children load after components).
    std::string contentPath, viewportPath;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;         // seconds the spring takes to bring the content back
    bool inertia = true;
    float decelerationRate = 0.135f; // fraction of the speed left after one second
    Vec2 velocity;                   // content units per second
    float scrollSensitivity = 1.f;   // content units per pixel of mouse wheel

    // 0 at the left / bottom end, 1 at the right / top end of the scroll range.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float x);
    void stopMovement() { velocity = {}; }
    bool dragging() const { return dragging_; }

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    // The wheel moves the content at once, kept inside its range.
    void onScroll(const PointerEvent& e) override;
    void update() override;

    std::optional<FloatMember> floatMember(std::string_view name) override;

private:
    struct Bounds {
        Vec2 min, max;
    };
    void resolve() const;
    Node* view() const;
    bool ready() const;
    Bounds viewBounds() const;
    Bounds contentBounds() const;  // in viewport space, grown to the view's size around the content's pivot
    Vec2 offsetFor(Vec2 delta) const;  // how far the content would be out of range after moving by delta
    Vec2 localPointer(Vec2 screen) const;
    void setContentPosition(Vec2 p);

    mutable bool resolved_ = false;
    bool dragging_ = false;
    Vec2 pointerStart_, contentStart_, previous_;
};

}  // namespace platform
