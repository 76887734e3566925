/*
 * Turns a list of timed entries into pointer events and key presses. The builder calls fill
 * entries_, which stays sorted by frame; attach() hooks step() into the frame's input phase, and
 * step() takes out what is due, works out a screen position for the pointer entries and posts them
 * to the current EventSystem. Paths are looked up when an entry is fed, not when it is added, so a
 * script may name nodes that do not exist yet. A drag ties its press, moves and release together
 * through a slot in dragStarts_.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

#include "platform/core/frame.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/scene/scene.h"
#include "platform/scene/ui_walk.h"

namespace platform {

// The registered step captures this, so it has to be removed before the object goes away.
ScriptedInput::~ScriptedInput() { detach(); }

// Stamps the pointer id in force now, so a pointerId() call affects the entries added after it and
// leaves earlier ones alone.
ScriptedInput& ScriptedInput::add(Entry e) {
    e.pointerId = pointerId_;
    // Stable by frame: entries of one frame keep the order they were given in.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), e.frame,
                               [](int64_t f, const Entry& x) { return f < x.frame; });
    entries_.insert(it, std::move(e));
    return *this;
}

ScriptedInput& ScriptedInput::down(int64_t frame, const std::string& path) {
    return add({frame, PointerAction::Down, {}, path, {}});
}
ScriptedInput& ScriptedInput::up(int64_t frame, const std::string& path) {
    return add({frame, PointerAction::Up, {}, path, {}});
}
ScriptedInput& ScriptedInput::click(int64_t frame, const std::string& path) {
    down(frame, path);
    return up(frame, path);
}
ScriptedInput& ScriptedInput::downAt(int64_t frame, Vec2 p) { return add({frame, PointerAction::Down, {}, "", p}); }
ScriptedInput& ScriptedInput::moveAt(int64_t frame, Vec2 p) { return add({frame, PointerAction::Move, {}, "", p}); }
ScriptedInput& ScriptedInput::upAt(int64_t frame, Vec2 p) { return add({frame, PointerAction::Up, {}, "", p}); }
ScriptedInput& ScriptedInput::key(int64_t frame, Key k) { return add({frame, PointerAction::Down, k, "", {}}); }

ScriptedInput& ScriptedInput::downIn(int64_t frame, const std::string& path, Vec2 p) {
    Entry e{frame, PointerAction::Down, {}, path, p};
    e.inRect = true;
    return add(e);
}
ScriptedInput& ScriptedInput::moveIn(int64_t frame, const std::string& path, Vec2 p) {
    Entry e{frame, PointerAction::Move, {}, path, p};
    e.inRect = true;
    return add(e);
}
ScriptedInput& ScriptedInput::upIn(int64_t frame, const std::string& path, Vec2 p) {
    Entry e{frame, PointerAction::Up, {}, path, p};
    e.inRect = true;
    return add(e);
}

// drag(10, path, {30, 0}, 3) queues the press at frame 10, moves at 11, 12 and 13 with x offsets
// 10, 20 and 30, and the release at 14. A frames value below 1 counts as 1, which keeps the
// division for t away from zero.
ScriptedInput& ScriptedInput::drag(int64_t frame, const std::string& path, Vec2 delta, int frames) {
    frames = std::max(1, frames);
    const int id = static_cast<int>(dragStarts_.size());
    // Reserves the slot that step() fills once the press is fed; until then the start position is
    // unknown, so moves and release carry the index.
    dragStarts_.push_back({});
    Entry press{frame, PointerAction::Down, {}, path, {}};
    press.dragId = id;
    add(press);
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        Entry move{frame + i, PointerAction::Move, {}, "", delta * t};
        move.fromDragStart = true;
        move.dragId = id;
        add(move);
    }
    Entry release{frame + frames + 1, PointerAction::Up, {}, "", delta};
    release.fromDragStart = true;
    release.dragId = id;
    return add(release);
}

void ScriptedInput::attach() {
    if (attached_) return;
    attached_ = true;
    // The object's address keeps the names of live instances apart, so detach() removes this one's
    // step.
    stepName_ = "scripted input " + std::to_string(reinterpret_cast<uintptr_t>(this));
    Frame::add(FramePhase::Input, stepName_, [this] { step(); });
}

void ScriptedInput::detach() {
    if (!attached_) return;
    attached_ = false;
    Frame::remove(stepName_);
}

NodePtr ScriptedInput::resolve(const std::string& path) {
    const size_t slash = path.find('/');
    NodePtr root = Scene::current().findRoot(slash == std::string::npos ? path : path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    return root->find(path.substr(slash + 1));
}

// Node rectangles have y pointing up, so the top edge is r.y + r.h and the distance from the top
// is subtracted: with r.y = -50 and r.h = 100, 10 below the top is y = 40.
Vec2 ScriptedInput::pointOf(const Node& node, Vec2 fromTopLeft) {
    const Rect r = node.rect();
    const Vec3 p = node.transformPoint({r.x + fromTopLeft.x, r.y + r.h - fromTopLeft.y, 0});
    return {p.x, p.y};
}

Vec2 ScriptedInput::centreOf(const Node& node) {
    const Rect r = node.rect();
    const Vec3 p = node.transformPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f, 0});
    return {p.x, p.y};
}

void ScriptedInput::step() {
    const int64_t now = Time::frameCount;
    size_t n = 0;
    while (n < entries_.size() && entries_[n].frame <= now) ++n;
    std::vector<Entry> due(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
    // Has to come before the loop, because pointOf() and centreOf() go through node transforms
    // that depend on the canvas scale.
    if (!due.empty()) applyCanvasScalers(Scene::current(), Screen::width(), Screen::height());
    for (const Entry& e : due) {
        if (e.key) {
            Keys::press(*e.key);
            continue;
        }
        Vec2 at = e.position;
        if (!e.path.empty()) {
            NodePtr node = resolve(e.path);
            if (!alive(node) || !node->activeInHierarchy()) {
                const std::string msg = "scripted input: no live node at \"" + e.path + "\" at frame " +
                                        std::to_string(now);
                // A failed entry is logged, recorded and dropped; it is not tried again in a later
                // frame.
                Log::error(msg);
                errors_.push_back(msg);
                continue;
            }
            at = e.inRect ? pointOf(*node, e.position) : centreOf(*node);
            // Later moves add their offset to this stored point, so the drag path stays put on
            // screen even when the node moves along with it.
            if (e.dragId >= 0) dragStarts_[static_cast<size_t>(e.dragId)] = at;
        } else if (e.fromDragStart) {
            at = dragStarts_[static_cast<size_t>(e.dragId)] + e.position;
        }
        EventSystem::current().post({e.action, e.pointerId, at});
    }
}

bool ScriptedInput::done() const { return entries_.empty(); }

}  // namespace platform
