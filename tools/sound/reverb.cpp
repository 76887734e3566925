/*
 * Runs a mono input through eight feedback delay lines and takes two different mixes of their
 * outputs as left and right. Each sample step reads and damps all the lines first and only then
 * writes them back, since the feedback needs the sum of the eight outputs.
 */
#include "tools/sound/reverb.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tools::sound {

void reverb(const Buffer& in, const ReverbSettings& s, double tail, Buffer& left, Buffer& right) {
    static constexpr std::array<double, 8> kMs = {31.3, 37.9, 41.2, 46.7, 53.1, 59.9, 67.3, 73.7};
    constexpr int N = 8;
    std::array<std::vector<double>, N> lines;
    std::array<int, N> len{}, pos{};
    std::array<double, N> g{}, lp{};
    for (int i = 0; i < N; ++i) {
        len[static_cast<size_t>(i)] = std::max(8, samples(kMs[static_cast<size_t>(i)] * s.size / 1000.0));
        lines[static_cast<size_t>(i)].assign(static_cast<size_t>(len[static_cast<size_t>(i)]), 0.0);
        // Loss per pass that adds up to 60 dB over t60: a 50 ms line with a t60 of 1 s makes 20
        // passes of -3 dB, a gain of about 0.71.
        g[static_cast<size_t>(i)] = std::pow(10.0, -3.0 * len[static_cast<size_t>(i)] / (s.t60 * kRate));
    }
    const int pre = samples(s.predelay);
    const int total = static_cast<int>(in.size()) + samples(tail);
    left.assign(static_cast<size_t>(total), 0.f);
    right.assign(static_cast<size_t>(total), 0.f);
    // At 1 the low-pass would stay at its starting zero and nothing would come out.
    const double damp = std::clamp(s.damping, 0.0, 0.95);
    for (int n = 0; n < total; ++n) {
        const int k = n - pre;
        const double x = (k >= 0 && k < static_cast<int>(in.size())) ? in[static_cast<size_t>(k)] : 0.0;
        std::array<double, N> out{};
        double sum = 0;
        for (int i = 0; i < N; ++i) {
            const auto u = static_cast<size_t>(i);
            const double v = lines[u][static_cast<size_t>(pos[u])];
            lp[u] = v * (1 - damp) + lp[u] * damp;
            out[u] = lp[u] * g[u];
            sum += out[u];
        }
        const double h = 2.0 / N * sum;  // Householder: I - 2/N * ones
        double l = 0, r = 0;
        for (int i = 0; i < N; ++i) {
            const auto u = static_cast<size_t>(i);
            lines[u][static_cast<size_t>(pos[u])] = out[u] - h + x * 0.35;
            if (++pos[u] >= len[u]) pos[u] = 0;
            if (i % 2 == 0) l += out[u]; else r += out[u];
            if (i % 4 == 1) l -= 0.5 * out[u];
            if (i % 4 == 2) r -= 0.5 * out[u];
        }
        left[static_cast<size_t>(n)] = static_cast<float>(l * 0.3);
        right[static_cast<size_t>(n)] = static_cast<float>(r * 0.3);
    }
}

}  // namespace tools::sound
