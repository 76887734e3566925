#pragma once
// Tweens: animates named float values of an object over fixed steps.
//
// A target is a scene node, a component of one, or a plain object with named float
// members (HasFloatMembers). A member of the target's class always wins over the
// node-level names: "x" "y" "z" (local position), "scaleX" "scaleY" "scaleZ",
// "rotationX" "rotationY" "rotationZ" and their synonyms "shortRotationX/Y/Z"
// (local Euler angles, turning the shorter way), and "alpha" "red" "green" "blue"
// (the colour of every graphic and mesh material in the node's subtree).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/dict.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "runtime/eases.h"

// What a tween animates. Holding a TweenTarget keeps a node or component object
// alive (not in the scene) until the tween is cleared; plain objects are not owned.
struct TweenTarget {
    const void* identity = nullptr;
    std::shared_ptr<const void> keep;
    platform::Node* node = nullptr;            // the target is this node
    platform::Component* component = nullptr;  // the target is this component
    platform::HasFloatMembers* members = nullptr;

    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}
    template <class T>
    TweenTarget(T* p) {
        set(p);
    }
    template <class T>
    TweenTarget(const std::shared_ptr<T>& p) {
        set(p.get());
        if (p && !keep) keep = p;
    }
    explicit operator bool() const { return identity != nullptr; }

private:
    template <class T>
    void set(T* p) {
        if (!p) return;
        identity = p;
        if constexpr (std::is_base_of_v<platform::Node, T>) {
            node = p;
            keep = p->shared_from_this();
        } else if constexpr (std::is_base_of_v<platform::Component, T>) {
            component = p;
            members = p;
            keep = p->shared_from_this();
        } else if constexpr (std::is_base_of_v<platform::HasFloatMembers, T>) {
            members = p;
        } else {
            static_assert(std::is_base_of_v<platform::HasFloatMembers, T>,
                          "a tween target is a node, a component or has named float members");
        }
    }
};

using Props = std::shared_ptr<Dict<std::string, float>>;
using TweenCallback = std::function<void()>;

class Tween {
public:
    virtual ~Tween() = default;
    const void* __target = nullptr;
    // Releases the tween's references; it can no longer apply anything or call back.
    virtual void clear() = 0;
    // Advances by dt seconds; true when the tween has ended.
    virtual bool step(float dt) = 0;
};
using TweenPtr = std::shared_ptr<Tween>;

class Tweens {
public:
    using Eases = ::Eases;

    // Builds a property map from name/value pairs; a name given twice is refused.
    static Props props(std::initializer_list<std::pair<std::string_view, float>> values);

    // ---- to: end values given, start values read from the target
    TweenPtr to(TweenTarget target, float duration, const Props& props, TweenCallback complete = {},
                Ease ease = nullptr, TweenCallback update = {}, float delay = 0);
    TweenPtr to(TweenTarget target, float duration, std::string_view n1, float v1, TweenCallback complete = {},
                Ease ease = nullptr, TweenCallback update = {}, float delay = 0);
    TweenPtr to(TweenTarget target, float duration, std::string_view n1, float v1, std::string_view n2, float v2,
                TweenCallback complete = {}, Ease ease = nullptr, TweenCallback update = {}, float delay = 0);
    TweenPtr to(TweenTarget target, float duration, std::string_view n1, float v1, std::string_view n2, float v2,
                std::string_view n3, float v3, TweenCallback complete = {}, Ease ease = nullptr,
                TweenCallback update = {}, float delay = 0);
    TweenPtr to(TweenTarget target, float duration, std::string_view n1, float v1, std::string_view n2, float v2,
                std::string_view n3, float v3, std::string_view n4, float v4, TweenCallback complete = {},
                Ease ease = nullptr, TweenCallback update = {}, float delay = 0);

    // ---- from: start values given and applied at once, end values read from the target
    TweenPtr from(TweenTarget target, float duration, const Props& props, TweenCallback complete = {},
                  Ease ease = nullptr, TweenCallback update = {}, float delay = 0);
    TweenPtr from(TweenTarget target, float duration, std::string_view n1, float v1, TweenCallback complete = {},
                  Ease ease = nullptr, TweenCallback update = {}, float delay = 0);
    TweenPtr from(TweenTarget target, float duration, std::string_view n1, float v1, std::string_view n2, float v2,
                  TweenCallback complete = {}, Ease ease = nullptr, TweenCallback update = {}, float delay = 0);
    TweenPtr from(TweenTarget target, float duration, std::string_view n1, float v1, std::string_view n2, float v2,
                  std::string_view n3, float v3, TweenCallback complete = {}, Ease ease = nullptr,
                  TweenCallback update = {}, float delay = 0);
    TweenPtr from(TweenTarget target, float duration, std::string_view n1, float v1, std::string_view n2, float v2,
                  std::string_view n3, float v3, std::string_view n4, float v4, TweenCallback complete = {},
                  Ease ease = nullptr, TweenCallback update = {}, float delay = 0);

    // ---- fromTo: both given, start values applied at once
    TweenPtr fromTo(TweenTarget target, float duration, const Props& fromProps, const Props& toProps,
                    TweenCallback complete = {}, Ease ease = nullptr, TweenCallback update = {}, float delay = 0);
    TweenPtr fromTo(TweenTarget target, float duration, std::string_view n1, float f1, float t1,
                    TweenCallback complete = {}, Ease ease = nullptr, TweenCallback update = {}, float delay = 0);
    TweenPtr fromTo(TweenTarget target, float duration, std::string_view n1, float f1, float t1,
                    std::string_view n2, float f2, float t2, TweenCallback complete = {}, Ease ease = nullptr,
                    TweenCallback update = {}, float delay = 0);
    TweenPtr fromTo(TweenTarget target, float duration, std::string_view n1, float f1, float t1,
                    std::string_view n2, float f2, float t2, std::string_view n3, float f3, float t3,
                    TweenCallback complete = {}, Ease ease = nullptr, TweenCallback update = {}, float delay = 0);
    TweenPtr fromTo(TweenTarget target, float duration, std::string_view n1, float f1, float t1,
                    std::string_view n2, float f2, float t2, std::string_view n3, float f3, float t3,
                    std::string_view n4, float f4, float t4, TweenCallback complete = {}, Ease ease = nullptr,
                    TweenCallback update = {}, float delay = 0);

    // ---- repeat: fromTo legs, `times` of them (0 or less: without end);
    // `complete` after every leg.
    void repeat(TweenTarget target, float duration, const Props& fromProps, const Props& toProps,
                Ease ease = nullptr, int times = 0, TweenCallback complete = {}, TweenCallback update = {},
                float delay = 0);
    void repeat(TweenTarget target, float duration, std::string_view n1, float a1, float b1, Ease ease = nullptr,
                int times = 0, TweenCallback complete = {}, TweenCallback update = {}, float delay = 0);
    void repeat(TweenTarget target, float duration, std::string_view n1, float a1, float b1, std::string_view n2,
                float a2, float b2, Ease ease = nullptr, int times = 0, TweenCallback complete = {},
                TweenCallback update = {}, float delay = 0);
    void repeat(TweenTarget target, float duration, std::string_view n1, float a1, float b1, std::string_view n2,
                float a2, float b2, std::string_view n3, float a3, float b3, Ease ease = nullptr, int times = 0,
                TweenCallback complete = {}, TweenCallback update = {}, float delay = 0);
    void repeat(TweenTarget target, float duration, std::string_view n1, float a1, float b1, std::string_view n2,
                float a2, float b2, std::string_view n3, float a3, float b3, std::string_view n4, float a4,
                float b4, Ease ease = nullptr, int times = 0, TweenCallback complete = {},
                TweenCallback update = {}, float delay = 0);

    // ---- pingpong: endless alternation of `to` legs towards props1 and props2.
    // Second-leg settings left out (negative durations and delays, null callbacks
    // and eases) take the first leg's.
    void pingpong(TweenTarget target, float duration1, const Props& props1, const Props& props2,
                  Ease ease1 = nullptr, TweenCallback complete1 = {}, TweenCallback update1 = {},
                  float delay1 = 0, float duration2 = -1, Ease ease2 = nullptr, TweenCallback complete2 = {},
                  TweenCallback update2 = {}, float delay2 = -1);
    void pingpong(TweenTarget target, float duration1, std::string_view n1, float a1, float b1,
                  Ease ease1 = nullptr, TweenCallback complete1 = {}, TweenCallback update1 = {},
                  float delay1 = 0, float duration2 = -1, Ease ease2 = nullptr, TweenCallback complete2 = {},
                  TweenCallback update2 = {}, float delay2 = -1);
    void pingpong(TweenTarget target, float duration1, std::string_view n1, float a1, float b1,
                  std::string_view n2, float a2, float b2, Ease ease1 = nullptr, TweenCallback complete1 = {},
                  TweenCallback update1 = {}, float delay1 = 0, float duration2 = -1, Ease ease2 = nullptr,
                  TweenCallback complete2 = {}, TweenCallback update2 = {}, float delay2 = -1);
    void pingpong(TweenTarget target, float duration1, std::string_view n1, float a1, float b1,
                  std::string_view n2, float a2, float b2, std::string_view n3, float a3, float b3,
                  Ease ease1 = nullptr, TweenCallback complete1 = {}, TweenCallback update1 = {},
                  float delay1 = 0, float duration2 = -1, Ease ease2 = nullptr, TweenCallback complete2 = {},
                  TweenCallback update2 = {}, float delay2 = -1);
    void pingpong(TweenTarget target, float duration1, std::string_view n1, float a1, float b1,
                  std::string_view n2, float a2, float b2, std::string_view n3, float a3, float b3,
                  std::string_view n4, float a4, float b4, Ease ease1 = nullptr, TweenCallback complete1 = {},
                  TweenCallback update1 = {}, float delay1 = 0, float duration2 = -1, Ease ease2 = nullptr,
                  TweenCallback complete2 = {}, TweenCallback update2 = {}, float delay2 = -1);

    // Constructs a tween and appends it (the common path of every creating form).
    TweenPtr add(TweenTarget target, float duration, const Props& fromProps, const Props& toProps,
                 const Props& setProps, TweenCallback complete, Ease ease, TweenCallback update, float delay);

    void clear(const TweenPtr& tween);
    // Ends every tween made on that very object.
    void clear(const TweenTarget& target);
    void clearAll();
    void step(float dt);

    // Number of slots, emptied ones included (the debug overlay shows it).
    size_t count() const { return s.size(); }

private:
    std::vector<TweenPtr> s;
};
