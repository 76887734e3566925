#pragma once
// The UI event system: turns raw pointer input (mouse, touch, scripted) into
// pointer events on UI nodes.
//
// A press goes to the topmost live raycast target under the pointer (the last
// one drawn, see ui_walk.h): down to the first PointerDownHandler from the hit
// node upwards; up, later, to the first PointerUpHandler from that same node
// upwards, wherever the pointer is then; click when the release is over a node
// whose click handler is the one the press found, and no drag started. A move
// past the drag threshold begins a drag on the first DragHandler above the hit
// node, which cancels the click. A hit node without any handler above it
// swallows the event: that is how a blocker works.
#include <memory>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/pointer.h"

namespace platform {

class Scene;
class Graphic;
class Component;

enum class PointerAction { Down, Move, Up, Cancel, Scroll };

struct PointerInput {
    PointerAction action = PointerAction::Down;
    int pointerId = 0;  // 0 mouse; touch fingers from 1
    Vec2 position;      // screen pixels, origin bottom-left
    Vec2 delta;         // Scroll: wheel movement in pixels, y positive away from the player
};

class EventSystem {
public:
    static EventSystem& current();

    // Distance in screen pixels a pressed pointer must move to begin a drag.
    float dragThreshold = 10.f;

    // Queues raw input for the next process().
    void post(const PointerInput& input) { queue_.push_back(input); }
    // Delivers the queued input to the scene's UI, in order.
    void process(const Scene& scene);
    // Delivers one input at once.
    void handle(const Scene& scene, const PointerInput& input);

    // The topmost live raycast target at a screen point, or null: the last
    // graphic drawn there with raycastTarget set, not under a canvas group that
    // lets input through and not outside a mask above it.
    static Graphic* raycast(const Scene& scene, Vec2 screenPosition);

    bool isPressed(int pointerId) const;
    // Drops queued input and pressed pointers (tests start clean).
    void reset();

private:
    template <class H>
    struct Target {
        std::weak_ptr<Component> owner;
        H* handler = nullptr;
        H* get() const;
    };
    struct Pressed {
        int pointerId = 0;
        Vec2 pressPosition, last;
        bool dragging = false;
        bool eligibleForClick = true;
        Target<PointerUpHandler> up;
        Target<PointerClickHandler> click;
        Target<DragHandler> drag;
    };
    template <class H>
    static Target<H> findUp(const Graphic* hit);
    Pressed* pressed(int pointerId);
    void release(const Scene& scene, const PointerInput& input, bool cancelled);

    std::vector<PointerInput> queue_;
    std::vector<Pressed> pressed_;
};

}  // namespace platform
