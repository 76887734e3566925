#pragma once
// Pointer events of the UI event system. A component that wants them implements
// one or more of the handler interfaces; the event system delivers each event to
// the first node, from the hit graphic's node up through its ancestors, that has
// a component implementing the interface.
//   - down: to the handler above the topmost live raycast target under the pointer;
//   - up: to the handler that received the down, wherever the pointer is now;
//   - click: after up, when the pointer is released over the same handler it was
//     pressed on and no drag started;
//   - drag: begin / drag / end to the drag handler above the pressed target, once
//     the pointer has moved past the drag threshold (a click is then cancelled);
//   - scroll: the wheel, to the scroll handler above the target under the pointer.
#include "platform/math/vec.h"

namespace platform {

struct PointerEvent {
    int pointerId = 0;       // 0 mouse; touch fingers count from 1
    Vec2 position;           // screen pixels, origin bottom-left
    Vec2 pressPosition;
    Vec2 delta;              // movement since the last event, pixels
    bool dragging = false;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& e) = 0;
};
// The mouse wheel (or a touchpad's two-finger scroll) over a node: delta in
// screen pixels, y positive when the wheel turns away from the player.
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(const PointerEvent& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onBeginDrag(const PointerEvent& e) = 0;
    virtual void onDrag(const PointerEvent& e) = 0;
    virtual void onEndDrag(const PointerEvent& e) = 0;
};

}  // namespace platform
