/*
 * Plays named states on a node tree, blending from the pose found at each switch. Binding gives
 * each distinct path and property one slot shared by all states, plus a per-state table from slot
 * to track. Starting a state binds if needed, captures the current pose and resets the clocks;
 * each update then moves the clocks, may switch to the next state, and writes every slot to its
 * node.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/frame.h"
#include "platform/core/log.h"

namespace platform {
namespace {

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Normalised linear blend along the shorter arc; plenty for short fades.
Quat blend(const Quat& a, Quat b, float t) {
    // q and -q are the same rotation, so a negative dot product means the blend would take the
    // long way round; flipping b avoids that.
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Vec3 read(const Node& n, AnimProperty p) {
    switch (p) {
        case AnimProperty::Position: return n.localPosition();
        case AnimProperty::Scale: return n.localScale();
        case AnimProperty::Rotation: return n.localEulerAngles();
    }
    return {};
}

}  // namespace

// Times must ascend and match values one to one. Outside the keys the end values hold.
Vec3 AnimTrack::sample(float t) const {
    if (values.empty()) return {};
    if (t <= times.front() || values.size() == 1) return values.front();
    if (t >= times.back()) return values.back();
    // upper_bound finds the first key after t: with times 0, 1, 2 and t = 1 it gives i = 2, so a
    // stepped track already shows values[1] exactly on its key.
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    const size_t i = static_cast<size_t>(it - times.begin());  // times[i - 1] <= t < times[i]
    if (step) return values[i - 1];
    const float span = times[i] - times[i - 1];
    return span > 0 ? lerp(values[i - 1], values[i], (t - times[i - 1]) / span) : values[i];
}

void Animator::addState(AnimState s) {
    auto same = std::find_if(states_.begin(), states_.end(), [&](const AnimState& x) { return x.name == s.name; });
    // Replacing in place keeps every index, so current_ still names the same state.
    if (same != states_.end()) *same = std::move(s);
    else states_.push_back(std::move(s));
    bound_ = false;
}

// The pointer refers into states_, so a later addState may invalidate it.
const AnimState* Animator::state(std::string_view name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : none;
}

bool Animator::isPlaying() const {
    if (current_ < 0) return false;
    const AnimState& s = states_[static_cast<size_t>(current_)];
    // A finished state stays current and holds its last pose, yet no longer counts as playing; a
    // looping one always does.
    return s.loop || (s.clip && time_ < s.clip->length);
}

int Animator::bindingOf(const std::string& path, AnimProperty property) const {
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].path == path && bindings_[i].property == property) return static_cast<int>(i);
    return -1;
}

void Animator::bind() {
    if (bound_ || !node()) return;
    // Keep the rest pose of what was bound before; new bindings take the pose now.
    std::vector<Binding> old = std::move(bindings_);
    bindings_.clear();
    for (const AnimState& s : states_) {
        if (!s.clip) continue;
        for (const AnimTrack& t : s.clip->tracks) {
            if (bindingOf(t.path, t.property) >= 0) continue;
            Binding b{t.path, t.property, {}, {}, {}, {}, {}};
            auto prev = std::find_if(old.begin(), old.end(),
                                     [&](const Binding& o) { return o.path == t.path && o.property == t.property; });
            NodePtr target = t.path.empty() ? node()->ptr() : node()->find(t.path);
            // A missing node still gets a slot, with an empty node reference that later steps
            // skip, so slot numbers stay aligned with the track table.
            if (!target) {
                Log::error("Animator " + node()->name() + ": no node \"" + t.path + "\"\n");
            } else if (prev != old.end()) {
                // Reading the node again here would take a half-animated pose for its rest pose.
                b = *prev;
                b.node = target;
            } else {
                b.node = target;
                b.restValue = read(*target, t.property);
                b.restRotation = target->localRotation();
            }
            b.fromValue = b.restValue;
            b.fromRotation = b.restRotation;
            bindings_.push_back(std::move(b));
        }
    }
    stateTracks_.assign(states_.size(), std::vector<const AnimTrack*>(bindings_.size(), nullptr));
    for (size_t si = 0; si < states_.size(); ++si) {
        if (!states_[si].clip) continue;
        // The pass above made a slot for every track, so the lookup cannot return -1. If a clip
        // has two tracks for one slot, the later one wins.
        for (const AnimTrack& t : states_[si].clip->tracks) stateTracks_[si][bindingOf(t.path, t.property)] = &t;
    }
    bound_ = true;
}

void Animator::capturePose() {
    for (Binding& b : bindings_) {
        NodePtr n = b.node.lock();
        if (!n) continue;
        b.fromValue = read(*n, b.property);
        b.fromRotation = n->localRotation();
    }
}

void Animator::play(std::string_view name) {
    auto it = std::find_if(states_.begin(), states_.end(), [&](const AnimState& s) { return s.name == name; });
    if (it == states_.end()) {
        Log::error("Animator " + (node() ? node()->name() : std::string()) + ": no state \"" + std::string(name) +
                   "\"\n");
        return;
    }
    bind();
    // Must come before the first apply(), which already writes to the nodes and needs the old pose
    // to blend from.
    capturePose();
    current_ = static_cast<int>(it - states_.begin());
    time_ = 0;
    sinceSwitch_ = 0;
    apply();
}

void Animator::start() {
    // A state played before start() is kept rather than replaced by the default.
    if (current_ < 0 && !defaultState.empty()) play(defaultState);
}

// With a time scale of 0 the step is 0 and advance() returns without touching any node, unless
// unscaledTime is set.
void Animator::update() { advance(Time::fixedStep * (unscaledTime ? 1.f : Time::timeScale)); }

void Animator::advance(float dt) {
    if (current_ < 0 || dt <= 0) return;
    const AnimState& s = states_[static_cast<size_t>(current_)];
    time_ += dt * s.speed;
    // The fade clock ignores the state's speed, so a fast clip does not shorten its fade.
    sinceSwitch_ += dt;
    const float length = s.clip ? s.clip->length : 0;
    // Time past the end is dropped: at length 1, going from 0.9 to 1.1 shows the pose at 1 and
    // starts the next state at 0. A state naming itself as next does not restart.
    if (!s.loop && time_ >= length && !s.next.empty() && s.next != s.name) {
        const std::string next = s.next;  // play() replaces the current state
        apply();                          // the last pose is where the next state blends from
        play(next);
        return;
    }
    apply();
}

void Animator::apply() {
    if (current_ < 0) return;
    const AnimState& s = states_[static_cast<size_t>(current_)];
    const float length = s.clip ? s.clip->length : 0;
    float t = time_;
    // time_ itself keeps growing; with length 1, a time of 2.5 samples at 0.5.
    if (s.loop && length > 0) t = std::fmod(time_, length);
    else if (t > length) t = length;
    // With a fade of 0.2, 0.05 after the switch gives a weight of 0.25; no fade means full weight
    // at once.
    const float w = s.fade > 0 ? std::min(1.f, sinceSwitch_ / s.fade) : 1.f;
    const auto& tracks = stateTracks_[static_cast<size_t>(current_)];
    for (size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        NodePtr n = b.node.lock();
        if (!n || n->destroyed()) continue;
        const AnimTrack* track = tracks[i];
        if (b.property == AnimProperty::Rotation) {
            // A slot this state does not animate returns to rest, so nothing an earlier state
            // moved is left behind. Rotations blend as quaternions, not as Euler angles.
            const Quat target = track ? Quat::euler(track->sample(t)) : b.restRotation;
            n->setLocalRotation(w >= 1 ? target : blend(b.fromRotation, target, w));
            continue;
        }
        const Vec3 target = track ? track->sample(t) : b.restValue;
        const Vec3 v = w >= 1 ? target : lerp(b.fromValue, target, w);
        if (b.property == AnimProperty::Position) n->setLocalPosition(v);
        else n->setLocalScale(v);
    }
}

}  // namespace platform
