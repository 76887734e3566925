/*
 * Moves named float values of a target from start to end values over repeated step calls. Creating
 * forms build property maps and pass them to Tweens::add, whose TweenImpl constructor resolves
 * names, records start and end values, and may write initial values at once. Tweens::step then
 * advances the list s: TweenImpl::step eases the values, apply writes them and runs the update
 * callback, and a finished tween is cleared and its slot emptied. Callbacks may add or clear
 * tweens during a step, so slots are emptied in place and compacted after the loop. Repeat and
 * pingpong are chains in which one leg's completion callback creates the next leg.
 */
#include "runtime/tweens.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/scene/graphic.h"
#include "platform/scene/mesh_renderer.h"

using platform::Color;
using platform::FloatMember;
using platform::Graphic;
using platform::MeshRenderer;
using platform::Node;
using platform::Vec3;

namespace {

// The order matters: groupOf and axis work out group and axis from the numeric value, so each run
// of three must stay together in x, y, z order and the colour channels must follow the rotations.
enum class NodeProp : unsigned char { X, Y, Z, ScaleX, ScaleY, ScaleZ, RotX, RotY, RotZ, Alpha, Red, Green, Blue, None };
// The values double as indexes into TweenImpl::use_, which has four slots. None is 4 and must not
// be used as an index.
enum class Group : unsigned char { Position, Scale, Rotation, Color, None };

// Exact, case-sensitive lookup. The shortRotation names map to the same values as the rotation
// names, so both turn the same way in step.
NodeProp nodePropOf(std::string_view n) {
    static const std::pair<std::string_view, NodeProp> table[] = {
        {"x", NodeProp::X},
        {"y", NodeProp::Y},
        {"z", NodeProp::Z},
        {"scaleX", NodeProp::ScaleX},
        {"scaleY", NodeProp::ScaleY},
        {"scaleZ", NodeProp::ScaleZ},
        {"rotationX", NodeProp::RotX},
        {"rotationY", NodeProp::RotY},
        {"rotationZ", NodeProp::RotZ},
        {"shortRotationX", NodeProp::RotX},
        {"shortRotationY", NodeProp::RotY},
        {"shortRotationZ", NodeProp::RotZ},
        {"alpha", NodeProp::Alpha},
        {"red", NodeProp::Red},
        {"green", NodeProp::Green},
        {"blue", NodeProp::Blue},
    };
    for (const auto& [name, prop] : table)
        if (name == n) return prop;
    return NodeProp::None;
}

// Divides by three to get the group: RotY is 7, and 7 / 3 = 2 gives Rotation. There are four
// colour channels, so Blue (12 / 3 = 4) would land one past Color and is capped at 3.
Group groupOf(NodeProp p) {
    if (p == NodeProp::None) return Group::None;
    return static_cast<Group>(static_cast<int>(p) / 3 > 3 ? 3 : static_cast<int>(p) / 3);
}

// Returns a reference so that the same helper serves reading in read and writing in apply.
// Anything other than red, green or blue selects alpha, so callers check for the Color group
// first.
float& channel(Color& c, NodeProp p) {
    switch (p) {
        case NodeProp::Red: return c.r;
        case NodeProp::Green: return c.g;
        case NodeProp::Blue: return c.b;
        default: return c.a;
    }
}

// The remainder by three picks the axis inside a group: ScaleZ is 5, and 5 % 3 = 2 gives z.
// Meaningful for the position, scale and rotation groups alone.
float& axis(Vec3& v, NodeProp p) {
    const int i = static_cast<int>(p) % 3;
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

KeyNotFoundError missingKey(const std::string& name) {
    return KeyNotFoundError("The given key（" + name + "） was not present in the dictionary.");
}

// Scratch lists for the colour walk, reused so that a step allocates nothing.
std::vector<Graphic*>& scratchGraphics() {
    // One list shared by all tweens. apply clears and refills it before use and is done with it
    // before running the update callback, so a tween created inside that callback can reuse it.
    static std::vector<Graphic*> v;
    return v;
}
std::vector<MeshRenderer*>& scratchRenderers() {
    static std::vector<MeshRenderer*> v;
    return v;
}

class TweenImpl final : public Tween {
public:
    TweenImpl(TweenTarget target, float duration, const Props& fromProps, const Props& toProps,
              const Props& setProps, TweenCallback complete, Ease ease, TweenCallback update, float delay);

    // Dropping the callbacks also frees what they captured, which is how clearing a leg ends a
    // repeat or pingpong chain. inert_ makes a later step report the end at once; __target is left
    // as it was.
    void clear() override {
        target_ = {};
        node_ = nullptr;
        complete_ = nullptr;
        update_ = nullptr;
        entries_.clear();
        inert_ = true;
    }
    bool step(float dt) override;

private:
    // One animated value. The name is an owned copy, since it is needed to look up the start, end
    // and initial values after the loop over the map.
    struct Entry {
        std::string name;
        NodeProp prop = NodeProp::None;  // None for members
        // Filled in just for entries whose prop is None; reads and writes then go through it
        // instead of the node.
        FloatMember member;
        // from and to are fixed in the constructor; cur is the value being written, set from
        // setProps or recomputed in step.
        float from = 0, to = 0, cur = 0;
    };
    enum class Values { From, To, Cur };

    // The node of the target: the target itself, or the node its component is on.
    Node* node() const { return isComponent_ ? target_.component->node() : node_; }
    // Checked before each step touches the target. A target with neither a node nor a component on
    // a node gives false, so its tween runs until its time is up or it is cleared.
    bool nodeGone() const {
        if (isComponent_) return target_.component->destroyed() || !target_.component->node();
        return isNode_ && node_->destroyed();
    }
    bool uses(Group g) const { return use_[static_cast<int>(g)]; }
    float read(const Entry& e);
    Color currentColor();
    void apply(Values which);

    TweenTarget target_;
    bool isComponent_ = false, isNode_ = false;
    // Set for node targets only. The pointer stays valid because target_ holds a shared reference
    // to the node until clear.
    Node* node_ = nullptr;
    // Tells apply which node properties to write, indexed by Group. Untouched groups are skipped,
    // so a position tween does not rewrite the scale.
    bool use_[4] = {false, false, false, false};
    std::vector<Entry> entries_;
    float duration_ = 0, delay_ = 0, time_ = 0;
    Ease ease_ = nullptr;
    TweenCallback complete_, update_;
    bool inert_ = false;
};

TweenImpl::TweenImpl(TweenTarget target, float duration, const Props& fromProps, const Props& toProps,
                     const Props& setProps, TweenCallback complete, Ease ease, TweenCallback update, float delay) {
    // An empty target still yields a tween object, so the caller gets a usable pointer. It ends at
    // its first step without running any callback.
    if (!target) {
        platform::Log::error("Tween _target 为空\n");
        inert_ = true;
        return;
    }
    target_ = std::move(target);
    __target = target_.identity;
    complete_ = std::move(complete);
    update_ = std::move(update);
    // The start map decides which names are animated when both maps are given; the end map is then
    // just looked up by those names.
    const Props& names = fromProps ? fromProps : toProps;

    // Members of the target's class first; a name that is a member of another kind
    // is reported and dropped from the caller's maps.
    std::vector<std::string> dropped;
    // Removing a name while iterating would disturb the map being walked, so rejected names are
    // collected and removed after the loop.
    if (names) {
        for (const auto& [name, value] : *names) {
            Entry e;
            e.name = name;
            // Node targets have no members pointer, so their names go straight to the node-level
            // table. For a component, a member called "x" hides the node's position.
            if (target_.members) {
                if (auto m = target_.members->floatMember(name)) {
                    if (m->kind == FloatMember::Kind::Other) {
                        platform::Log::error("不是字段或属性：" + name + "\n");
                        dropped.push_back(name);
                        continue;
                    }
                    e.member = std::move(*m);
                    entries_.push_back(std::move(e));
                    continue;
                }
            }
            e.prop = nodePropOf(name);
            // Neither a member nor a node-level name of a node target: the caller
            // named something the target does not have.
            if (e.prop == NodeProp::None || !(target_.node || (target_.component && target_.component->node())))
                throw missingKey(name);
            entries_.push_back(std::move(e));
        }
    }
    // The maps are shared with the caller, so the removal is visible there. Later legs of a repeat
    // reuse the same maps and therefore do not report the name again.
    for (const auto& name : dropped) {
        if (fromProps) fromProps->remove(name);
        if (toProps) toProps->remove(name);
    }

    isComponent_ = target_.component && target_.component->node();
    isNode_ = target_.node != nullptr;
    node_ = isNode_ ? target_.node : nullptr;
    // When n is null, all entries are members, because a node-level name would have thrown above.
    // That is why the tests below accept a missing node as well as a usable one.
    Node* n = node();
    const bool nodeUsable = n && !n->destroyed();
    // The None check keeps member entries from indexing past the end of use_.
    if (nodeUsable)
        for (const auto& e : entries_)
            if (e.prop != NodeProp::None) use_[static_cast<int>(groupOf(e.prop))] = true;

    // Start and end values. A node destroyed before the tween starts gives no
    // values; the tween ends at its first step.
    if (nodeUsable || !n) {
        // Both ends are captured now, not when the delay runs out, and before setProps is applied.
        // With "from" x = 100 on a node at x = 20, to becomes 20 first and the node jumps to 100
        // afterwards; the other order would read 100 for both.
        for (auto& e : entries_) {
            e.from = fromProps ? fromProps->at(e.name) : read(e);
            e.to = toProps ? toProps->at(e.name) : read(e);
        }
    }

    // Negative values, and NaN too, become 0. With zero duration the end values are applied on the
    // first step after the delay.
    duration_ = duration > 0 ? duration : 0;
    ease_ = ease ? ease : Eases::Linear;
    delay_ = delay > 0 ? delay : 0;
    // Initial values show immediately, even when a delay is set. apply also runs the update
    // callback here, while the tween is still being constructed and is not yet in the list.
    if (setProps && (nodeUsable || !n)) {
        for (auto& e : entries_) e.cur = setProps->at(e.name);
        apply(Values::Cur);
    }
    time_ = 0;
}

// Current value of an entry, used by the constructor for whichever end the caller did not supply.
float TweenImpl::read(const Entry& e) {
    if (e.prop == NodeProp::None) return e.member.read();
    Node* n = node();
    switch (groupOf(e.prop)) {
        case Group::Position: {
            Vec3 p = n->localPosition();
            return axis(p, e.prop);
        }
        case Group::Scale: {
            Vec3 s = n->localScale();
            return axis(s, e.prop);
        }
        case Group::Rotation: {
            Vec3 r = n->localEulerAngles();
            return axis(r, e.prop);
        }
        case Group::Color: {
            Color c = currentColor();
            return channel(c, e.prop);
        }
        case Group::None: break;
    }
    return 0;
}

// A graphic in the subtree takes precedence over a mesh renderer. With neither present the result
// is opaque white, so an alpha entry reads 1.
Color TweenImpl::currentColor() {
    Node* n = node();
    if (auto* g = n->getComponentInChildren<Graphic>()) return g->color;
    if (auto* r = n->getComponentInChildren<MeshRenderer>()) return r->material().color;
    return Color{1, 1, 1, 1};
}

// Writes one set of values to the target, then runs the update callback. The callback comes last
// because it may clear the tween, after which entries_ and target_ are empty.
void TweenImpl::apply(Values which) {
    auto value = [which](const Entry& e) { return which == Values::From ? e.from : which == Values::To ? e.to : e.cur; };
    for (const auto& e : entries_)
        if (e.prop == NodeProp::None) e.member.write(value(e));
    // May be null for a members-only target; then no use_ flag is set and none of the blocks below
    // touches it.
    Node* n = node();
    // The whole vector is read back first and just the named axes replaced, so an x tween keeps
    // whatever y and z other code has set meanwhile. Scale and rotation work the same way.
    if (uses(Group::Position)) {
        Vec3 p = n->localPosition();
        for (const auto& e : entries_)
            if (groupOf(e.prop) == Group::Position) axis(p, e.prop) = value(e);
        n->setLocalPosition(p);
    }
    if (uses(Group::Scale)) {
        Vec3 s = n->localScale();
        for (const auto& e : entries_)
            if (groupOf(e.prop) == Group::Scale) axis(s, e.prop) = value(e);
        n->setLocalScale(s);
    }
    if (uses(Group::Rotation)) {
        Vec3 r = n->localEulerAngles();
        for (const auto& e : entries_)
            if (groupOf(e.prop) == Group::Rotation) axis(r, e.prop) = value(e);
        n->setLocalEulerAngles(r);
    }
    if (uses(Group::Color)) {
        auto& graphics = scratchGraphics();
        graphics.clear();
        n->getComponentsInChildren(graphics, true, true);
        if (!graphics.empty()) {
            // Channels not being animated are taken from the first graphic and written to all of
            // them along with the animated ones.
            Color c = graphics.front()->color;
            for (const auto& e : entries_)
                if (groupOf(e.prop) == Group::Color) channel(c, e.prop) = value(e);
            for (Graphic* g : graphics) g->color = c;
        }
        // Mesh materials are handled apart from graphics, with the first renderer's material
        // supplying the channels not being animated.
        auto& renderers = scratchRenderers();
        renderers.clear();
        n->getComponentsInChildren(renderers, true, true);
        if (!renderers.empty()) {
            Color c = renderers.front()->material().color;
            for (const auto& e : entries_)
                if (groupOf(e.prop) == Group::Color) channel(c, e.prop) = value(e);
            for (MeshRenderer* r : renderers) r->material().color = c;
        }
    }
    if (update_) {
        // Clearing the tween sets update_ to null; the local copy keeps the running function and
        // its captures alive until it returns.
        const TweenCallback u = update_;  // the callback may clear this tween
        u();
    }
}

// Returning true makes Tweens::step clear the tween. A tween that is inert or whose node is gone
// ends without its completion callback.
bool TweenImpl::step(float dt) {
    if (inert_ || nodeGone()) return true;
    // The step that uses up the delay goes on to animate with its full dt. With delay 0.5 and dt
    // 0.25, the first step waits and the second already sets time_ to 0.25.
    if (delay_ > 0) {
        delay_ -= dt;
        if (delay_ > 0) return false;
    }
    if (duration_ > 0) {
        time_ += dt;
        if (time_ < duration_) {
            const float e = ease_(time_ / duration_);
            for (auto& en : entries_) {
                // Recomputed from the fixed ends on each step, so rounding does not build up from
                // one step to the next.
                float d = en.to - en.from;
                if (en.prop == NodeProp::RotX || en.prop == NodeProp::RotY || en.prop == NodeProp::RotZ) {
                    // Adding 3600000, a multiple of 360, makes the difference positive before
                    // fmod. From 350 to 10: -340 becomes 20, so it turns forward by 20. From 10 to
                    // 350: 340 exceeds 180 and becomes -20.
                    d = std::fmod(d + 3600000.f, 360.f);  // the shorter way round
                    if (d > 180.f) d -= 360.f;
                }
                en.cur = e * d + en.from;
            }
            apply(Values::Cur);
            return false;
        }
    }
    // The end writes the exact target values instead of an eased result. A turn from 350 to 10
    // climbs towards 370 and then lands on 10, the same orientation.
    apply(Values::To);
    if (inert_) return true;  // the update callback cleared this tween
    if (complete_) {
        // Copied for the same reason as the update callback: the completion callback may clear
        // this tween while it runs.
        const TweenCallback c = complete_;
        c();
    }
    return true;
}

// Copies the names into the map, so the string views need not outlive the call.
Props makeProps(std::initializer_list<std::pair<std::string_view, float>> values) {
    auto p = std::make_shared<Dict<std::string, float>>();
    for (const auto& [name, value] : values) p->add(std::string(name), value);
    return p;
}

}  // namespace

Props Tweens::props(std::initializer_list<std::pair<std::string_view, float>> values) { return makeProps(values); }

// The tween is built before it is appended, so an unknown name that throws leaves the list
// unchanged. The caller may drop the returned pointer, as the list holds its own.
TweenPtr Tweens::add(TweenTarget target, float duration, const Props& fromProps, const Props& toProps,
                     const Props& setProps, TweenCallback complete, Ease ease, TweenCallback update, float delay) {
    auto t = std::make_shared<TweenImpl>(std::move(target), duration, fromProps, toProps, setProps, std::move(complete),
                                         ease, std::move(update), delay);
    s.push_back(t);
    return t;
}

// ---- to / from / fromTo

TweenPtr Tweens::to(TweenTarget target, float duration, const Props& props, TweenCallback complete, Ease ease,
                    TweenCallback update, float delay) {
    return add(std::move(target), duration, nullptr, props, nullptr, std::move(complete), ease, std::move(update), delay);
}
TweenPtr Tweens::to(TweenTarget t, float d, std::string_view n1, float v1, TweenCallback c, Ease e, TweenCallback u,
                    float dl) {
    return to(std::move(t), d, makeProps({{n1, v1}}), std::move(c), e, std::move(u), dl);
}
TweenPtr Tweens::to(TweenTarget t, float d, std::string_view n1, float v1, std::string_view n2, float v2,
                    TweenCallback c, Ease e, TweenCallback u, float dl) {
    return to(std::move(t), d, makeProps({{n1, v1}, {n2, v2}}), std::move(c), e, std::move(u), dl);
}
TweenPtr Tweens::to(TweenTarget t, float d, std::string_view n1, float v1, std::string_view n2, float v2,
                    std::string_view n3, float v3, TweenCallback c, Ease e, TweenCallback u, float dl) {
    return to(std::move(t), d, makeProps({{n1, v1}, {n2, v2}, {n3, v3}}), std::move(c), e, std::move(u), dl);
}
TweenPtr Tweens::to(TweenTarget t, float d, std::string_view n1, float v1, std::string_view n2, float v2,
                    std::string_view n3, float v3, std::string_view n4, float v4, TweenCallback c, Ease e,
                    TweenCallback u, float dl) {
    return to(std::move(t), d, makeProps({{n1, v1}, {n2, v2}, {n3, v3}, {n4, v4}}), std::move(c), e, std::move(u), dl);
}

// The same map serves as start values and as initial values, so the target jumps to them at once
// and travels back to where it was.
TweenPtr Tweens::from(TweenTarget target, float duration, const Props& props, TweenCallback complete, Ease ease,
                      TweenCallback update, float delay) {
    return add(std::move(target), duration, props, nullptr, props, std::move(complete), ease, std::move(update), delay);
}
TweenPtr Tweens::from(TweenTarget t, float d, std::string_view n1, float v1, TweenCallback c, Ease e,
                      TweenCallback u, float dl) {
    return from(std::move(t), d, makeProps({{n1, v1}}), std::move(c), e, std::move(u), dl);
}
TweenPtr Tweens::from(TweenTarget t, float d, std::string_view n1, float v1, std::string_view n2, float v2,
                      TweenCallback c, Ease e, TweenCallback u, float dl) {
    return from(std::move(t), d, makeProps({{n1, v1}, {n2, v2}}), std::move(c), e, std::move(u), dl);
}
TweenPtr Tweens::from(TweenTarget t, float d, std::string_view n1, float v1, std::string_view n2, float v2,
                      std::string_view n3, float v3, TweenCallback c, Ease e, TweenCallback u, float dl) {
    return from(std::move(t), d, makeProps({{n1, v1}, {n2, v2}, {n3, v3}}), std::move(c), e, std::move(u), dl);
}
TweenPtr Tweens::from(TweenTarget t, float d, std::string_view n1, float v1, std::string_view n2, float v2,
                      std::string_view n3, float v3, std::string_view n4, float v4, TweenCallback c, Ease e,
                      TweenCallback u, float dl) {
    return from(std::move(t), d, makeProps({{n1, v1}, {n2, v2}, {n3, v3}, {n4, v4}}), std::move(c), e, std::move(u),
                dl);
}

// Passes the start map twice, the second time as the values to apply immediately. Names come from
// fromProps, so toProps needs an entry for each of them.
TweenPtr Tweens::fromTo(TweenTarget target, float duration, const Props& fromProps, const Props& toProps,
                        TweenCallback complete, Ease ease, TweenCallback update, float delay) {
    return add(std::move(target), duration, fromProps, toProps, fromProps, std::move(complete), ease, std::move(update),
               delay);
}
TweenPtr Tweens::fromTo(TweenTarget t, float d, std::string_view n1, float f1, float t1, TweenCallback c, Ease e,
                        TweenCallback u, float dl) {
    return fromTo(std::move(t), d, makeProps({{n1, f1}}), makeProps({{n1, t1}}), std::move(c), e, std::move(u), dl);
}
TweenPtr Tweens::fromTo(TweenTarget t, float d, std::string_view n1, float f1, float t1, std::string_view n2, float f2,
                        float t2, TweenCallback c, Ease e, TweenCallback u, float dl) {
    return fromTo(std::move(t), d, makeProps({{n1, f1}, {n2, f2}}), makeProps({{n1, t1}, {n2, t2}}), std::move(c), e,
                  std::move(u), dl);
}
TweenPtr Tweens::fromTo(TweenTarget t, float d, std::string_view n1, float f1, float t1, std::string_view n2, float f2,
                        float t2, std::string_view n3, float f3, float t3, TweenCallback c, Ease e, TweenCallback u,
                        float dl) {
    return fromTo(std::move(t), d, makeProps({{n1, f1}, {n2, f2}, {n3, f3}}), makeProps({{n1, t1}, {n2, t2}, {n3, t3}}),
                  std::move(c), e, std::move(u), dl);
}
TweenPtr Tweens::fromTo(TweenTarget t, float d, std::string_view n1, float f1, float t1, std::string_view n2, float f2,
                        float t2, std::string_view n3, float f3, float t3, std::string_view n4, float f4, float t4,
                        TweenCallback c, Ease e, TweenCallback u, float dl) {
    return fromTo(std::move(t), d, makeProps({{n1, f1}, {n2, f2}, {n3, f3}, {n4, f4}}),
                  makeProps({{n1, t1}, {n2, t2}, {n3, t3}, {n4, t4}}), std::move(c), e, std::move(u), dl);
}

// ---- repeat

namespace {
// State of a repeat that outlives a single leg. It is owned by the completion callback of the
// running leg, so it disappears when that tween is cleared without completing.
struct RepeatChain : std::enable_shared_from_this<RepeatChain> {
    Tweens* tweens = nullptr;
    TweenTarget target;
    float duration = 0;
    Props fromProps, toProps;
    Ease ease = nullptr;
    int times = 0;
    TweenCallback complete, update;
    float delay = 0;

    // Capturing self in the callback keeps the chain alive until the leg ends. fromProps is also
    // passed as the initial values, so each leg starts by jumping back, and the delay applies to
    // each leg.
    void leg() {
        auto self = shared_from_this();
        tweens->add(target, duration, fromProps, toProps, fromProps, [self] { self->legDone(); }, ease, update, delay);
    }
    // With times = 2, the first leg leaves 1 and starts another, and the second reaches 0 and
    // stops. Zero or a negative count fails the first test and is not decremented, so the chain
    // goes on.
    void legDone() {
        if (complete) complete();
        if (times > 0 && --times == 0) return;
        leg();
    }
};
}  // namespace

// No tween is returned, because the current one changes with each leg. Callers stop a repeat
// through the target or clearAll.
void Tweens::repeat(TweenTarget target, float duration, const Props& fromProps, const Props& toProps, Ease ease,
                    int times, TweenCallback complete, TweenCallback update, float delay) {
    auto chain = std::make_shared<RepeatChain>();
    chain->tweens = this;
    chain->target = std::move(target);
    chain->duration = duration;
    chain->fromProps = fromProps;
    chain->toProps = toProps;
    chain->ease = ease;
    chain->times = times;
    chain->complete = std::move(complete);
    chain->update = std::move(update);
    chain->delay = delay;
    chain->leg();
}
void Tweens::repeat(TweenTarget t, float d, std::string_view n1, float a1, float b1, Ease e, int times,
                    TweenCallback c, TweenCallback u, float dl) {
    repeat(std::move(t), d, makeProps({{n1, a1}}), makeProps({{n1, b1}}), e, times, std::move(c), std::move(u), dl);
}
void Tweens::repeat(TweenTarget t, float d, std::string_view n1, float a1, float b1, std::string_view n2, float a2,
                    float b2, Ease e, int times, TweenCallback c, TweenCallback u, float dl) {
    repeat(std::move(t), d, makeProps({{n1, a1}, {n2, a2}}), makeProps({{n1, b1}, {n2, b2}}), e, times, std::move(c),
           std::move(u), dl);
}
void Tweens::repeat(TweenTarget t, float d, std::string_view n1, float a1, float b1, std::string_view n2, float a2,
                    float b2, std::string_view n3, float a3, float b3, Ease e, int times, TweenCallback c,
                    TweenCallback u, float dl) {
    repeat(std::move(t), d, makeProps({{n1, a1}, {n2, a2}, {n3, a3}}), makeProps({{n1, b1}, {n2, b2}, {n3, b3}}), e,
           times, std::move(c), std::move(u), dl);
}
void Tweens::repeat(TweenTarget t, float d, std::string_view n1, float a1, float b1, std::string_view n2, float a2,
                    float b2, std::string_view n3, float a3, float b3, std::string_view n4, float a4, float b4, Ease e,
                    int times, TweenCallback c, TweenCallback u, float dl) {
    repeat(std::move(t), d, makeProps({{n1, a1}, {n2, a2}, {n3, a3}, {n4, a4}}),
           makeProps({{n1, b1}, {n2, b2}, {n3, b3}, {n4, b4}}), e, times, std::move(c), std::move(u), dl);
}

// ---- pingpong

namespace {
// Settings for the two alternating legs, index 0 for the first. As with RepeatChain, the running
// leg's callback owns it.
struct PingPongChain : std::enable_shared_from_this<PingPongChain> {
    Tweens* tweens;
    TweenTarget target;
    Props props[2];
    float duration[2];
    Ease ease[2];
    TweenCallback complete[2], update[2];
    float delay[2];

    // Each leg starts from the target's value at that moment, and 1 - i switches between 0 and 1.
    // The leg's own callback runs before the next leg is created.
    void leg(int i) {
        auto self = shared_from_this();
        tweens->to(target, duration[i], props[i], [self, i] {
            if (self->complete[i]) self->complete[i]();
            self->leg(1 - i);
        }, ease[i], update[i], delay[i]);
    }
};
}  // namespace

// Without a start map, nothing jumps at the beginning. With x at 0 and targets 10 and -10, the
// motion is 0 to 10, then to -10, then back to 10, and so on.
void Tweens::pingpong(TweenTarget target, float duration1, const Props& props1, const Props& props2, Ease ease1,
                      TweenCallback complete1, TweenCallback update1, float delay1, float duration2, Ease ease2,
                      TweenCallback complete2, TweenCallback update2, float delay2) {
    auto c = std::make_shared<PingPongChain>();
    c->tweens = this;
    c->target = std::move(target);
    c->props[0] = props1;
    c->props[1] = props2;
    c->duration[0] = duration1;
    // Zero is a real setting and is kept; just negative values fall back. With duration1 = 0.5 and
    // duration2 = -1, both legs last 0.5. The delay follows the same rule.
    c->duration[1] = duration2 < 0 ? duration1 : duration2;
    c->ease[0] = ease1;
    c->ease[1] = ease2 ? ease2 : ease1;
    c->complete[0] = complete1;
    // complete1 has already been copied into slot 0, so falling back to it makes both legs call
    // the same function. Update callbacks work alike.
    c->complete[1] = complete2 ? std::move(complete2) : complete1;
    c->update[0] = update1;
    c->update[1] = update2 ? std::move(update2) : update1;
    c->delay[0] = delay1;
    c->delay[1] = delay2 < 0 ? delay1 : delay2;
    c->leg(0);
}
// Here a1 is where the first leg goes and b1 where the second goes; neither is a start value. The
// longer overloads pair their values in the same way.
void Tweens::pingpong(TweenTarget t, float d1, std::string_view n1, float a1, float b1, Ease e1, TweenCallback c1,
                      TweenCallback u1, float dl1, float d2, Ease e2, TweenCallback c2, TweenCallback u2, float dl2) {
    pingpong(std::move(t), d1, makeProps({{n1, a1}}), makeProps({{n1, b1}}), e1, std::move(c1), std::move(u1), dl1, d2,
             e2, std::move(c2), std::move(u2), dl2);
}
void Tweens::pingpong(TweenTarget t, float d1, std::string_view n1, float a1, float b1, std::string_view n2, float a2,
                      float b2, Ease e1, TweenCallback c1, TweenCallback u1, float dl1, float d2, Ease e2,
                      TweenCallback c2, TweenCallback u2, float dl2) {
    pingpong(std::move(t), d1, makeProps({{n1, a1}, {n2, a2}}), makeProps({{n1, b1}, {n2, b2}}), e1, std::move(c1),
             std::move(u1), dl1, d2, e2, std::move(c2), std::move(u2), dl2);
}
void Tweens::pingpong(TweenTarget t, float d1, std::string_view n1, float a1, float b1, std::string_view n2, float a2,
                      float b2, std::string_view n3, float a3, float b3, Ease e1, TweenCallback c1, TweenCallback u1,
                      float dl1, float d2, Ease e2, TweenCallback c2, TweenCallback u2, float dl2) {
    pingpong(std::move(t), d1, makeProps({{n1, a1}, {n2, a2}, {n3, a3}}), makeProps({{n1, b1}, {n2, b2}, {n3, b3}}),
             e1, std::move(c1), std::move(u1), dl1, d2, e2, std::move(c2), std::move(u2), dl2);
}
void Tweens::pingpong(TweenTarget t, float d1, std::string_view n1, float a1, float b1, std::string_view n2, float a2,
                      float b2, std::string_view n3, float a3, float b3, std::string_view n4, float a4, float b4,
                      Ease e1, TweenCallback c1, TweenCallback u1, float dl1, float d2, Ease e2, TweenCallback c2,
                      TweenCallback u2, float dl2) {
    pingpong(std::move(t), d1, makeProps({{n1, a1}, {n2, a2}, {n3, a3}, {n4, a4}}),
             makeProps({{n1, b1}, {n2, b2}, {n3, b3}, {n4, b4}}), e1, std::move(c1), std::move(u1), dl1, d2, e2,
             std::move(c2), std::move(u2), dl2);
}

// ---- the list

void Tweens::clear(const TweenPtr& tween) {
    if (!tween) return;
    tween->clear();
    for (auto& slot : s)
        if (slot == tween) slot.reset();
}

// Compares identity pointers, so a tween on a component is not matched by passing its node.
void Tweens::clear(const TweenTarget& target) {
    for (auto& slot : s)
        if (slot && slot->__target == target.identity) {
            // The local pointer keeps the tween alive once its slot is emptied, so clear can still
            // be called on it.
            TweenPtr t = slot;
            slot.reset();
            t->clear();
        }
}

// The list is moved out first, so the loop works on its own copy and s is already empty while
// references are being released.
void Tweens::clearAll() {
    auto all = std::move(s);
    s.clear();
    for (auto& t : all)
        if (t) t->clear();
}

void Tweens::step(float dt) {
    // The size is read again on each pass, so a tween appended by a callback, such as the next leg
    // of a repeat, also gets a step with this dt.
    for (size_t i = 0; i < s.size(); ++i) {
        if (!s[i]) continue;
        TweenPtr t = s[i];  // callbacks may clear the list while t runs
        if (t->step(dt)) {
            // Releases the target and callbacks even when the caller still holds the tween
            // pointer.
            t->clear();
            // A callback may have emptied or refilled the list, so index i may be out of range or
            // hold a different tween, which must not be dropped.
            if (i < s.size() && s[i] == t) s[i].reset();
        }
    }
    // Compaction waits until the loop is over, since erasing earlier would shift the indexes and
    // skip tweens.
    std::erase_if(s, [](const TweenPtr& t) { return !t; });
}
