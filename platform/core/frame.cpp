#include "platform/core/frame.h"

#include <algorithm>
#include <vector>

#include "platform/scene/scene.h"

namespace platform {
namespace {

struct Step {
    FramePhase phase;
    std::string name;
    std::function<void()> fn;
};

std::vector<Step>& steps() {
    static std::vector<Step> s;
    return s;
}
// The list a frame walks: a copy of steps() taken when it last changed, so that a
// step may register or remove steps without disturbing the frame in progress.
std::vector<Step>& running() {
    static std::vector<Step> s;
    return s;
}
bool& changed() {
    static bool c = true;
    return c;
}

}  // namespace

void Frame::add(FramePhase phase, const std::string& name, std::function<void()> step) {
    remove(name);
    auto& s = steps();
    // Stable insertion after every step of the same or an earlier phase.
    auto it = std::find_if(s.begin(), s.end(), [phase](const Step& x) { return x.phase > phase; });
    s.insert(it, Step{phase, name, std::move(step)});
    changed() = true;
}

void Frame::remove(const std::string& name) {
    if (std::erase_if(steps(), [&](const Step& x) { return x.name == name; })) changed() = true;
}

bool Frame::has(const std::string& name) {
    return std::any_of(steps().begin(), steps().end(), [&](const Step& x) { return x.name == name; });
}

void Frame::run() {
    Scene& scene = Scene::current();
    scene.runDeferred();
    if (changed()) {
        running() = steps();
        changed() = false;
    }
    // Steps of the Behaviours phase run just before the scene's behaviours.
    bool behavioursRan = false;
    const std::vector<Step>& now = running();
    for (size_t i = 0; i < now.size(); ++i) {
        if (!behavioursRan && now[i].phase > FramePhase::Behaviours) {
            scene.updateBehaviours();
            behavioursRan = true;
        }
        now[i].fn();  // running() is only replaced at the start of a frame
    }
    if (!behavioursRan) scene.updateBehaviours();
    ++Time::frameCount;
}

void Frame::reset() {
    steps().clear();
    changed() = true;
    Time::timeScale = 1.f;
    Time::frameCount = 0;
}

}  // namespace platform
