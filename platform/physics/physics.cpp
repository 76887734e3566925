/*
 * Forwards the static Physics calls to the single World, which the first World::get() creates, and
 * hooks the per-frame step into the engine's Physics phase.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <thread>

#include "platform/core/frame.h"
#include "platform/physics/world.h"

namespace platform {

using physics_detail::World;

int defaultContactThreads() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 1, and 8
    // becomes 2.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
#endif
}

void Physics::install() {
    registerLoaders();
    registerStep();
}

void Physics::registerStep() {
    Frame::add(FramePhase::Physics, "physics", [] { stepFrame(); });
}

void Physics::stepFrame() { step(Time::fixedStep * Time::timeScale); }

void Physics::step(float dt) { World::get().step(dt); }

PhysicsSettings& Physics::settings() { return World::get().settings; }

void Physics::setLayerCollision(int a, int b, bool collide) {
    auto& m = World::get().matrix;
    // Layers wrap into 0 to 31 (32 becomes 0), keeping index and shift in range.
    a &= 31;
    b &= 31;
    if (collide) {
        // Both rows change together because layersCollide reads only row a.
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    ++World::get().matrixVersion;
}

bool Physics::layersCollide(int a, int b) { return (World::get().matrix[a & 31] >> (b & 31)) & 1u; }

PhysicsStats Physics::stats() { return World::get().stats(); }

void Physics::reset() { World::get().reset(); }

}  // namespace platform
