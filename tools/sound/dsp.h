#pragma once
// Small signal-processing pieces of the synthesiser. Everything is mono float
// at 44.1 kHz; randomness comes from a seeded generator so that a recipe always
// renders to the same samples.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tools::sound {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// splitmix64: tiny, fast, and the same on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double range(double a, double b) { return a + (b - a) * uniform(); }
    float white() { return static_cast<float>(uniform() * 2.0 - 1.0); }

private:
    uint64_t s_;
};

inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double gainToDb(double g) { return g > 0 ? 20.0 * std::log10(g) : -200.0; }
inline double semitones(double st) { return std::pow(2.0, st / 12.0); }
// Per-sample multiplier that decays by 60 dB in `t60` seconds.
inline double decayPerSample(double t60) { return t60 > 0 ? std::pow(10.0, -3.0 / (t60 * kRate)) : 0.0; }
inline int samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// RBJ cookbook biquad, direct form I in double precision.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass, Peak, HighShelf, LowShelf };
    Biquad() = default;
    Biquad(Type type, double freq, double q, double gainDb = 0);
    float process(float x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_; x1_ = x; y2_ = y1_; y1_ = y;
        return static_cast<float>(y);
    }
    void run(Buffer& buf) { for (auto& s : buf) s = process(s); }
    void setRaw(double b0, double b1, double b2, double a1, double a2) { b0_ = b0; b1_ = b1; b2_ = b2; a1_ = a1; a2_ = a2; }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

Biquad::Type parseFilterType(const std::string& name);

// Adds `src` into `dst` at sample offset `at`, scaled by `gain`; grows `dst`.
void mixInto(Buffer& dst, const Buffer& src, int at, float gain = 1.f);

// Fades the first `in` and last `out` samples with a raised cosine.
void fadeEdges(Buffer& buf, int in, int out);

}  // namespace tools::sound
