/*
 * Builds the curves from one private shape function per family, and two templates mirror or join
 * that shape, so a family's variants cannot drift apart. Bounce is the exception: its Out shape is
 * written by hand and turned round to give In. Nothing here keeps state or clamps x. A caller can
 * use a curve directly or fetch it through byName as a plain function pointer.
 */
#include "runtime/eases.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.1415927f;

// The shape is a template argument, so each instance is an ordinary function with the signature
// that Ease needs.
template <float (*In)(float)>
float outOf(float x) {
    // With squa at x = 0.25 this gives 1 - 0.75 * 0.75 = 0.4375.
    return 1.f - In(1.f - x);
}

template <float (*In)(float)>
float inOutOf(float x) {
    // The halves meet at 0.5, because In(1) = 1 gives 1 - 0.5 there.
    return x < 0.5f ? 0.5f * In(2.f * x) : 1.f - 0.5f * In(2.f * (1.f - x));
}

float squa(float x) { return x * x; }
float cubic(float x) { return x * x * x; }
float quad(float x) { return x * x * x * x; }
// Negative until x is about 0.63 (1.70158 / 2.70158), so the value first pulls back; at x = 0.5 it
// is about -0.088.
float back(float x) { return x * x * (2.70158f * x - 1.70158f); }
float elastic(float x) {
    // At x = 1 the sine's argument is pi / 2, so the curve ends at 1.
    return std::exp2(10.f * (x - 1.f)) * std::sin(-2.f * kPi * ((x - 1.f) - 0.075f) / 0.3f);
}
// Needs x within -1..1; beyond that the root is NaN.
float circ(float x) { return 1.f - std::sqrt(1.f - x * x); }
// Starts at about -0.00002 and ends at 0.999.
float expo(float x) { return std::exp2(10.f * (x - 1.f)) - 0.001f; }
float sine(float x) { return 1.f - std::cos(x * kPi * 0.5f); }

// Four arcs of one parabola, each shifted to its own lowest point; the last gives 0.015625 +
// 0.984375 = 1 at x = 1.
float bounceOut(float x) {
    constexpr float k = 7.5625f;
    if (x < 0.36363637f) return k * x * x;
    if (x < 0.72727275f) {
        x -= 0.54545456f;
        return k * x * x + 0.75f;
    }
    if (x < 0.90909094f) {
        x -= 0.8181818f;
        return k * x * x + 0.9375f;
    }
    x -= 0.95454544f;
    return k * x * x + 0.984375f;
}
float bounceIn(float x) { return 1.f - bounceOut(1.f - x); }

}  // namespace

float Eases::Linear(float x) { return x; }
float Eases::SquaIn(float x) { return squa(x); }
float Eases::SquaOut(float x) { return outOf<squa>(x); }
float Eases::SquaInOut(float x) { return inOutOf<squa>(x); }
float Eases::CubicIn(float x) { return cubic(x); }
float Eases::CubicOut(float x) { return outOf<cubic>(x); }
float Eases::CubicInOut(float x) { return inOutOf<cubic>(x); }
float Eases::QuadIn(float x) { return quad(x); }
float Eases::QuadOut(float x) { return outOf<quad>(x); }
float Eases::QuadInOut(float x) { return inOutOf<quad>(x); }
float Eases::BackIn(float x) { return back(x); }
float Eases::BackOut(float x) { return outOf<back>(x); }
float Eases::BackInOut(float x) { return inOutOf<back>(x); }
float Eases::ElasticIn(float x) { return elastic(x); }
float Eases::ElasticOut(float x) { return outOf<elastic>(x); }
float Eases::ElasticInOut(float x) { return inOutOf<elastic>(x); }
float Eases::BounceIn(float x) { return bounceIn(x); }
float Eases::BounceOut(float x) { return bounceOut(x); }
float Eases::BounceInOut(float x) { return inOutOf<bounceIn>(x); }
float Eases::CircIn(float x) { return circ(x); }
float Eases::CircOut(float x) { return outOf<circ>(x); }
float Eases::CircInOut(float x) { return inOutOf<circ>(x); }
float Eases::ExpoIn(float x) { return expo(x); }
float Eases::ExpoOut(float x) { return outOf<expo>(x); }
float Eases::ExpoInOut(float x) { return inOutOf<expo>(x); }
float Eases::SineIn(float x) { return sine(x); }
float Eases::SineOut(float x) { return outOf<sine>(x); }
float Eases::SineInOut(float x) { return inOutOf<sine>(x); }

Ease Eases::byName(const char* name) {
    struct Entry {
        const char* name;
        Ease ease;
    };
    static const Entry table[] = {
        {"Linear", Linear},       {"SquaIn", SquaIn},         {"SquaOut", SquaOut},       {"SquaInOut", SquaInOut},
        {"CubicIn", CubicIn},     {"CubicOut", CubicOut},     {"CubicInOut", CubicInOut}, {"QuadIn", QuadIn},
        {"QuadOut", QuadOut},     {"QuadInOut", QuadInOut},   {"BackIn", BackIn},         {"BackOut", BackOut},
        {"BackInOut", BackInOut}, {"ElasticIn", ElasticIn},   {"ElasticOut", ElasticOut}, {"ElasticInOut", ElasticInOut},
        {"BounceIn", BounceIn},   {"BounceOut", BounceOut},   {"BounceInOut", BounceInOut}, {"CircIn", CircIn},
        {"CircOut", CircOut},     {"CircInOut", CircInOut},   {"ExpoIn", ExpoIn},         {"ExpoOut", ExpoOut},
        {"ExpoInOut", ExpoInOut}, {"SineIn", SineIn},         {"SineOut", SineOut},       {"SineInOut", SineInOut},
    };
    // The match is exact and case-sensitive, and name must not be null.
    for (const auto& e : table)
        if (std::strcmp(e.name, name) == 0) return e.ease;
    // Callers must test for null before calling the result.
    return nullptr;
}
