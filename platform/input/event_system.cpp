/*
 * Queues pointer input and turns it into calls on the handlers of UI nodes. A press casts a ray
 * into the scene, looks up the handlers from the hit node upwards and keeps them in a record per
 * pointer; later moves and the release work from that record, not from what is then under the
 * pointer, except that a click also checks the release point. Handlers are held weakly and tested
 * again at each use, so one that has been destroyed or disabled since the press gets no call.
 */
#include "platform/input/event_system.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/scene/graphic.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/scene/ui_walk.h"

namespace platform {
namespace {

// A handler takes events while its component is attached and, for behaviours, enabled.
bool takesEvents(const Component* c) {
    if (!c || c->destroyed() || !alive(c->node())) return false;
    if (const auto* b = dynamic_cast<const Behaviour*>(c)) return b->enabled && c->node()->activeInHierarchy();
    return c->node()->activeInHierarchy();
}

// A handler that throws is logged and the delivery goes on, so a failing up handler does not cost
// the click or the end of the drag.
template <class F>
void guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::error(std::string("pointer ") + what + " handler failed: " + e.what());
    }
}

}  // namespace

EventSystem& EventSystem::current() {
    static EventSystem s;
    return s;
}

template <class H>
H* EventSystem::Target<H>::get() const {
    // An empty Target has no owner to lock, so "none found" and "gone since" both come out as
    // null.
    auto c = owner.lock();
    return c && takesEvents(c.get()) ? handler : nullptr;
}

template <class H>
EventSystem::Target<H> EventSystem::findUp(const Graphic* hit) {
    // A handler that takes no events now is passed over and the search goes on, so a disabled
    // button lets its parent's handler have the press.
    for (const Node* n = hit ? hit->node() : nullptr; n; n = n->parentRaw())
        for (const auto& c : n->components())
            if (auto* h = dynamic_cast<H*>(c.get()); h && takesEvents(c.get())) return {c, h};
    return {};
}

Graphic* EventSystem::raycast(const Scene& scene, Vec2 p) {
    Graphic* top = nullptr;
    walkUi(scene, [&](const UiVisit& v) {
        if (!v.graphic->raycastTarget || !v.blocksRaycasts) return;
        if (v.clipped && !v.clip.contains(p)) return;
        const Vec3 local = v.world.inverse().transformPoint({p.x, p.y, 0});
        // The walk goes in drawing order, so a later hit replaces an earlier one and the topmost
        // remains.
        if (v.graphic->hit({local.x, local.y})) top = v.graphic;
    });
    return top;
}

EventSystem::Pressed* EventSystem::pressed(int pointerId) {
    for (auto& p : pressed_)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

bool EventSystem::isPressed(int pointerId) const {
    for (const auto& p : pressed_)
        if (p.pointerId == pointerId) return true;
    return false;
}

void EventSystem::process(const Scene& scene) {
    applyCanvasScalers(scene, Screen::width(), Screen::height());
    std::vector<PointerInput> inputs;
    // Input posted by a handler during delivery lands in the emptied queue and waits for the next
    // process().
    inputs.swap(queue_);
    for (const auto& in : inputs) handle(scene, in);
}

void EventSystem::handle(const Scene& scene, const PointerInput& in) {
    switch (in.action) {
        case PointerAction::Down: {
            // A press without a release (a lost touch-up) is cancelled first.
            if (pressed(in.pointerId)) release(scene, {PointerAction::Cancel, in.pointerId, in.position}, true);
            Graphic* hit = raycast(scene, in.position);
            Pressed p;
            p.pointerId = in.pointerId;
            p.pressPosition = p.last = in.position;
            p.up = findUp<PointerUpHandler>(hit);
            p.click = findUp<PointerClickHandler>(hit);
            p.drag = findUp<DragHandler>(hit);
            const auto down = findUp<PointerDownHandler>(hit);
            // Recorded before the down handler runs, so isPressed() is already true inside it. A
            // press that hits nothing is recorded too, with empty targets.
            pressed_.push_back(p);
            if (auto* h = down.get()) {
                const PointerEvent e{in.pointerId, in.position, in.position, {}, false};
                guarded("down", [&] { h->onPointerDown(e); });
            }
            break;
        }
        case PointerAction::Move: {
            Pressed* p = pressed(in.pointerId);
            if (!p) break;  // hover is not an event here
            PointerEvent e{in.pointerId, in.position, p->pressPosition, in.position - p->last, p->dragging};
            p->last = in.position;
            DragHandler* d = p->drag.get();
            // Without a live drag handler the threshold is never tested, so the press stays
            // eligible for a click however far it moves.
            if (!d) break;
            if (!p->dragging) {
                const Vec2 moved = in.position - p->pressPosition;
                // Measured from the press, while the event's delta is from the last move: pressed
                // at x 100 and moved to 106, then 112, with a threshold of 10, the drag begins at
                // the second move with a delta of 6.
                if (std::hypot(moved.x, moved.y) < dragThreshold) break;
                p->dragging = true;
                p->eligibleForClick = false;
                e.dragging = true;
                guarded("drag", [&] { d->onBeginDrag(e); });
                d = p->drag.get();  // the handler may have gone away in its begin
                if (!d) break;
            }
            guarded("drag", [&] { d->onDrag(e); });
            break;
        }
        case PointerAction::Scroll: {
            const auto target = findUp<ScrollHandler>(raycast(scene, in.position));
            if (auto* h = target.get()) {
                const PointerEvent e{in.pointerId, in.position, in.position, in.delta, false};
                guarded("scroll", [&] { h->onScroll(e); });
            }
            break;
        }
        case PointerAction::Up:
        case PointerAction::Cancel:
            release(scene, in, in.action == PointerAction::Cancel);
            break;
    }
}

void EventSystem::release(const Scene& scene, const PointerInput& in, bool cancelled) {
    Pressed* found = pressed(in.pointerId);
    if (!found) return;
    // The record is copied and removed before any handler runs, so handlers see the pointer as
    // released and may change the list.
    const Pressed p = *found;
    std::erase_if(pressed_, [&](const Pressed& x) { return x.pointerId == in.pointerId; });
    const PointerEvent e{in.pointerId, in.position, p.pressPosition, in.position - p.last, p.dragging};
    if (auto* h = p.up.get()) guarded("up", [&] { h->onPointerUp(e); });
    if (!cancelled && p.eligibleForClick)
        if (auto* h = p.click.get()) {
            const auto over = findUp<PointerClickHandler>(raycast(scene, in.position));
            // Handlers are compared, not nodes: a release over another child of the same button
            // still clicks.
            if (over.handler == h) guarded("click", [&] { h->onPointerClick(e); });
        }
    if (p.dragging)
        if (auto* d = p.drag.get()) guarded("drag", [&] { d->onEndDrag(e); });
}

// Pressed pointers are dropped without up or end-drag calls, and a later release of them is
// ignored.
void EventSystem::reset() {
    queue_.clear();
    pressed_.clear();
    dragThreshold = 10.f;
}

}  // namespace platform
