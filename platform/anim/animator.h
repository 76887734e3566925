#pragma once
// Keyframed animation of a node tree by named states.
//
// A state plays one clip: tracks of local position, rotation (Euler degrees,
// interpolated per angle so that a spin of 720 degrees turns twice) or scale of
// the animator's node or of a node below it. A looping state repeats; a
// one-shot state either moves on to its `next` state when it ends or holds its
// last pose. Switching states blends from the pose at the switch over the new
// state's `fade` time. Whatever the playing state does not animate returns to its
// rest pose (the pose the nodes had when the animator started), so a one-shot
// reaction always settles back into the idle state cleanly.
//
// The animator follows game time scaled by Time::timeScale, so a paused game
// freezes its animations.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/quat.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

namespace platform {

enum class AnimProperty { Position, Rotation, Scale };

struct AnimTrack {
    std::string path;  // below the animator's node; empty for the node itself
    AnimProperty property = AnimProperty::Position;
    std::vector<float> times;  // ascending, from 0
    std::vector<Vec3> values;  // one per time
    bool step = false;         // hold each key until the next instead of blending

    Vec3 sample(float t) const;
};

struct AnimClip {
    float length = 0;  // seconds; at least the last key's time
    std::vector<AnimTrack> tracks;
};

struct AnimState {
    std::string name;
    std::shared_ptr<const AnimClip> clip;
    bool loop = false;
    std::string next;   // where a one-shot state goes when it ends; empty holds the last pose
    float speed = 1;
    float fade = 0.1f;  // seconds of blending in from the previous pose
};

class Animator : public Behaviour {
public:
    std::string defaultState;  // played at start
    bool unscaledTime = false; // follow UI time instead of the scaled game time

    void addState(AnimState state);
    const AnimState* state(std::string_view name) const;
    // Plays a state from its beginning (a playing state restarts). An unknown name
    // is logged and changes nothing.
    void play(std::string_view name);
    // The state now playing, or "" before anything played.
    const std::string& currentState() const;
    // Seconds into the current state.
    float stateTime() const { return time_; }
    // True while a one-shot state has not reached its end.
    bool isPlaying() const;

    void start() override;
    void update() override;
    // Advances by dt seconds of animation time and applies the pose.
    void advance(float dt);

private:
    struct Binding {
        std::string path;
        AnimProperty property;
        std::weak_ptr<Node> node;
        Vec3 restValue{};
        Quat restRotation{};
        Vec3 fromValue{};    // the pose at the last switch
        Quat fromRotation{};
    };
    void bind();
    void capturePose();
    void apply();
    int bindingOf(const std::string& path, AnimProperty property) const;

    std::vector<AnimState> states_;
    std::vector<std::vector<const AnimTrack*>> stateTracks_;  // per state, per binding
    std::vector<Binding> bindings_;
    bool bound_ = false;
    int current_ = -1;
    float time_ = 0;
    float sinceSwitch_ = 0;
};

}  // namespace platform
