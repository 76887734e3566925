#pragma once
// One frame of the engine. Systems (input, physics, the UI event system, the
// renderer, ...) register a step in a phase; Frame::run calls, in this order:
//   1. the tasks deferred to this frame (Scene::runNextFrame),
//   2. every registered step in phase order (registration order within a phase),
//      with the scene's behaviours updated in the Behaviours phase.
// A frame always advances game time by the fixed step, whatever the wall clock did.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class Time {
public:
    static constexpr float fixedStep = 1.f / 60.f;
    // Scales physics time; 0 stops the world. UI time ignores it.
    static inline float timeScale = 1.f;
    // Frames run so far.
    static inline int64_t frameCount = 0;
};

enum class FramePhase : int {
    Input = 100,      // read window and device events, scripted input
    Physics = 200,    // advance the physics world, deliver contact events
    UiEvents = 300,   // deliver pointer events to UI nodes
    Behaviours = 400, // the scene's behaviours (the game's own frame loop lives here)
    Late = 500,       // work that follows the game's frame (audio voices, statistics)
    Render = 600,     // draw and present, screenshots
};

class Frame {
public:
    // Registers a step; a second registration under the same name replaces the first.
    static void add(FramePhase phase, const std::string& name, std::function<void()> step);
    static void remove(const std::string& name);
    static bool has(const std::string& name);
    // Runs one frame.
    static void run();
    // Forgets every registered step and resets Time (tests start clean).
    static void reset();
};

}  // namespace platform
