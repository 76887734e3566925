/*
 * Compares easing curves with reference formulas at sample points between 0 and 1, then pins
 * single values and the look-up by name. For the eight families in the table only the In curve has
 * a formula; Out and InOut are derived from it by symmetry. A mistake in in() would therefore show
 * in all three columns. Bounce works the other way round, starting from its Out curve.
 */
#include "runtime/eases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Reference curves written independently, in double precision.
double in(const char* family, double x) {
    // Copied into a string so that == compares the text and not the pointers.
    const std::string f = family;
    if (f == "Squa") return x * x;
    if (f == "Cubic") return x * x * x;
    if (f == "Quad") return x * x * x * x;
    if (f == "Back") return x * x * (2.70158 * x - 1.70158);
    if (f == "Elastic") return std::pow(2.0, 10 * (x - 1)) * std::sin(-2 * M_PI * ((x - 1) - 0.075) / 0.3);
    if (f == "Circ") return 1 - std::sqrt(1 - x * x);
    // The offset keeps the curve from ending at exactly 1: x = 1 gives 0.999.
    if (f == "Expo") return std::pow(2.0, 10 * (x - 1)) - 0.001;
    if (f == "Sine") return 1 - std::cos(x * M_PI / 2);
    return x;
}
double bounceOut(double x) {
    const double k = 7.5625;
    // Neighbouring branches meet at 1: at x = 4/11 the first gives 7.5625 * 16/121 = 1 and the
    // second 0.25 + 0.75 = 1.
    if (x < 4.0 / 11) return k * x * x;
    if (x < 8.0 / 11) return k * (x - 6.0 / 11) * (x - 6.0 / 11) + 0.75;
    if (x < 10.0 / 11) return k * (x - 9.0 / 11) * (x - 9.0 / 11) + 0.9375;
    return k * (x - 10.5 / 11) * (x - 10.5 / 11) + 0.984375;
}
}  // namespace

TEST(Eases, EveryCurveMatchesAnIndependentReference) {
    struct Family {
        const char* name;
        Ease in, out, inOut;
    } families[] = {
        {"Squa", Eases::SquaIn, Eases::SquaOut, Eases::SquaInOut},
        {"Cubic", Eases::CubicIn, Eases::CubicOut, Eases::CubicInOut},
        {"Quad", Eases::QuadIn, Eases::QuadOut, Eases::QuadInOut},
        {"Back", Eases::BackIn, Eases::BackOut, Eases::BackInOut},
        {"Elastic", Eases::ElasticIn, Eases::ElasticOut, Eases::ElasticInOut},
        {"Circ", Eases::CircIn, Eases::CircOut, Eases::CircInOut},
        {"Expo", Eases::ExpoIn, Eases::ExpoOut, Eases::ExpoInOut},
        {"Sine", Eases::SineIn, Eases::SineOut, Eases::SineInOut},
    };
    for (const auto& f : families)
        for (double x : {0.1, 0.25, 0.42, 0.5, 0.7, 0.9}) {
            const float fx = static_cast<float>(x);
            EXPECT_NEAR(f.in(fx), in(f.name, x), 2e-5) << f.name << "In " << x;
            // Out is In turned by half a turn: Squa at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
            EXPECT_NEAR(f.out(fx), 1 - in(f.name, 1 - x), 2e-5) << f.name << "Out " << x;
            // Each half is a curve at half size: Squa at 0.25 gives 0.5 * 0.25 = 0.125, and at 0.7
            // gives 1 - 0.5 * 0.36 = 0.82.
            const double io = x < 0.5 ? 0.5 * in(f.name, 2 * x) : 1 - 0.5 * in(f.name, 2 * (1 - x));
            EXPECT_NEAR(f.inOut(fx), io, 2e-5) << f.name << "InOut " << x;
        }
    for (double x : {0.1, 0.3, 0.5, 0.8, 0.95}) {
        const float fx = static_cast<float>(x);
        EXPECT_NEAR(Eases::BounceOut(fx), bounceOut(x), 2e-5);
        EXPECT_NEAR(Eases::BounceIn(fx), 1 - bounceOut(1 - x), 2e-5);
        const double io = x < 0.5 ? 0.5 * (1 - bounceOut(1 - 2 * x)) : 0.5 * (bounceOut(2 * x - 1) + 1);
        EXPECT_NEAR(Eases::BounceInOut(fx), io, 2e-5);
    }
}

TEST(Eases, NamedPoints) {
    EXPECT_FLOAT_EQ(Eases::Linear(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Eases::SquaIn(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Eases::QuadIn(0.5f), 0.0625f);
    EXPECT_FLOAT_EQ(Eases::CubicOut(0.5f), 0.875f);
    // Back leaves the 0 to 1 range: 0.25 * (1.35079 - 1.70158) is about -0.0877, and Out mirrors
    // it above 1.
    EXPECT_NEAR(Eases::BackIn(0.5f), -0.0877, 1e-4);
    EXPECT_NEAR(Eases::BackOut(0.5f), 1.0877, 1e-4);
    EXPECT_FLOAT_EQ(Eases::BounceOut(0.5f), 0.765625f);
    EXPECT_FLOAT_EQ(Eases::BounceOut(0.36363637f), 1.f);  // second branch
    EXPECT_NEAR(Eases::ElasticIn(1.f), 1.f, 1e-6);
    EXPECT_NEAR(Eases::ElasticOut(0.f), 0.f, 1e-6);
    // In ends at 0.999, so the middle is 1 - 0.5 * 0.999 = 0.5005. That is why ExpoInOut is absent
    // from the loop below.
    EXPECT_NEAR(Eases::ExpoInOut(0.5f), 0.5005f, 1e-6);
    for (Ease e : {Eases::SquaInOut, Eases::CubicInOut, Eases::QuadInOut, Eases::BackInOut, Eases::ElasticInOut,
                   Eases::BounceInOut, Eases::CircInOut, Eases::SineInOut})
        EXPECT_NEAR(e(0.5f), 0.5f, 1e-6);
    EXPECT_EQ(Eases::byName("SineInOut"), &Eases::SineInOut);
    EXPECT_EQ(Eases::byName("Nope"), nullptr);
}
