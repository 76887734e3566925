/*
 * Measures loudness by filtering each channel, summing the squared results over the channels, and
 * averaging that power over overlapping blocks. The loudest block gives the momentary value; a
 * two-step gate over the same blocks gives the integrated value. Each channel gets fresh filters,
 * so no state leaks from one to the next. Averages are taken on power and converted to LUFS
 * afterwards, since averaging decibel values would give a different result.
 */
#include "tools/sound/loudness.h"

#include <algorithm>
#include <cmath>

namespace tools::sound {

namespace {

// The two K-weighting stages for this sample rate, from their analogue
// prototypes (a high shelf of about +4 dB above 1.5 kHz and a 38 Hz high-pass).
void kWeighting(Biquad& shelf, Biquad& highpass) {
    {
        const double f0 = 1681.974450955533, G = 3.999843853973347, Q = 0.7071752369554196;
        // The tangent pre-warps the corner frequency, so the digital filter keeps it where the
        // analogue one has it.
        const double K = std::tan(kPi * f0 / kRate);
        const double Vh = std::pow(10.0, G / 20.0);
        const double Vb = std::pow(Vh, 0.4996667741545416);
        const double a0 = 1.0 + K / Q + K * K;
        shelf.setRaw((Vh + Vb * K / Q + K * K) / a0, 2.0 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0,
                     2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0);
    }
    {
        const double f0 = 38.13547087602444, Q = 0.5003270373238773;
        const double K = std::tan(kPi * f0 / kRate);
        const double a0 = 1.0 + K / Q + K * K;
        // The numerator is left at 1, -2, 1 and not divided by a0, unlike the shelf above;
        // dividing it would shift the readings slightly.
        highpass.setRaw(1.0, -2.0, 1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0);
    }
}

// Zero power has no logarithm, so -200 stands for silence and also fails the -70 gate.
double toLufs(double power) { return power > 0 ? -0.691 + 10.0 * std::log10(power) : -200.0; }

}  // namespace

Loudness measureLoudness(const std::vector<const Buffer*>& channels, bool dualMono) {
    Loudness r;
    if (channels.empty()) return r;
    size_t n = 0;
    for (const auto* c : channels) n = std::max(n, c->size());
    const int block = samples(0.4), hop = samples(0.1);
    // Short sounds are measured in one block padded with silence.
    const size_t total = std::max(n, static_cast<size_t>(block));
    std::vector<double> power(total, 0.0);  // K-weighted squared sum over channels
    for (const auto* c : channels) {
        Biquad shelf, hp;
        kWeighting(shelf, hp);
        for (size_t i = 0; i < total; ++i) {
            const float x = i < c->size() ? (*c)[i] : 0.f;
            r.peak = std::max(r.peak, static_cast<double>(std::fabs(x)));
            const double y = hp.process(shelf.process(x));
            // Doubling the power adds about 3 dB, as a second identical channel would.
            power[i] += y * y * (dualMono ? 2.0 : 1.0);
        }
    }
    // With running sums, a block's energy is one subtraction however long the block is. One second
    // gives 7 blocks, starting at 0, 4410 and so on up to 26460; a remainder shorter than a hop at
    // the end starts no block.
    std::vector<double> prefix(total + 1, 0.0);
    for (size_t i = 0; i < total; ++i) prefix[i + 1] = prefix[i] + power[i];
    std::vector<double> blocks;
    for (size_t start = 0; start + static_cast<size_t>(block) <= total; start += static_cast<size_t>(hop))
        blocks.push_back((prefix[start + static_cast<size_t>(block)] - prefix[start]) / block);
    for (double b : blocks) r.momentaryMax = std::max(r.momentaryMax, toLufs(b));
    // Gating: absolute, then relative to the loudness of what passed.
    double sum = 0;
    int count = 0;
    for (double b : blocks)
        if (toLufs(b) > -70.0) { sum += b; ++count; }
    // A signal below the absolute gate keeps `integrated` at -200, though `peak` and
    // `momentaryMax` are already set.
    if (!count) return r;
    // If the blocks that passed average -20 LUFS, those at or below -30 are dropped from the
    // second average, so quiet passages do not pull the result down.
    const double relGate = toLufs(sum / count) - 10.0;
    sum = 0;
    count = 0;
    for (double b : blocks)
        if (toLufs(b) > -70.0 && toLufs(b) > relGate) { sum += b; ++count; }
    if (count) r.integrated = toLufs(sum / count);
    return r;
}

}  // namespace tools::sound
