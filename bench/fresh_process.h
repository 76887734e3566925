#pragma once
// Benchmarks that run several game sessions in one process put the process-wide
// engine state back after each, so that the next session starts as a new process
// would: no frame steps, input listeners, physics bodies or open store left over.
#include "platform/core/frame.h"
#include "platform/input/event_system.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"

namespace bench_support {

inline void resetAfterSession() {
    platform::Frame::reset();
    platform::EventSystem::current().reset();
    platform::Physics::reset();
    platform::Prefs::close();
}

}  // namespace bench_support
