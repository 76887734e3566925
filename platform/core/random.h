#pragma once
// The one seedable random generator that serves every draw of the game, so that
// a run with a given seed is reproducible. xoshiro256** with explicit range
// mappings (the standard distributions differ between library versions).
#include <cstdint>

namespace platform {

class Random {
public:
    static void seed(uint64_t seed);
    // Whole number from the half-open range [min, max); min when max <= min.
    static int range(int min, int max);
    // Float from the closed range [min, max].
    static float range(float min, float max);
    // Uniform double in [0, 1).
    static double value01();
    static uint64_t next();
};

}  // namespace platform
