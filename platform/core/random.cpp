/*
 * Keeps one process-wide generator state that each draw advances, so the number and order of calls
 * decide what later callers get. The integer and floating-point mappings all start from next().
 */
#include "platform/core/random.h"

namespace platform {
namespace {

struct State {
    uint64_t s[4];
};

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Built on first use from a fixed constant, so draws made before seed() also repeat from run to
// run.
State& state() {
    static State st = [] {
        State s{};
        uint64_t x = 20220304184848ull;
        for (auto& v : s.s) v = splitmix(x);
        return s;
    }();
    return st;
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::seed(uint64_t seed) {
    // splitmix advances the local copy of the seed at each step, so even seed 0 fills the four
    // words with different values; an all-zero state would yield zeros forever.
    for (auto& v : state().s) v = splitmix(seed);
}

uint64_t Random::next() {
    auto& s = state().s;
    const uint64_t result = rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

double Random::value01() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, since INT_MIN to INT_MAX would overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps every value of the range equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = next();
    while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::range(float min, float max) {
    // 24 random bits over [0, 2^24 - 1], both ends reachable: a closed interval.
    const double u = static_cast<double>(next() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

}  // namespace platform
