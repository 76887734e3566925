/*
 * Synthesises single hits: renderVoice picks a generator by name, which reads its own parameters
 * and returns a new buffer. The pitch argument is a factor on the frequencies, and random numbers
 * come from the caller's generator, so a change in the number of draws alters later hits too.
 * PluckedString works in two steps: pluck() stores excitations, then render() runs them all
 * through one string loop.
 */
#include "tools/sound/voices.h"

#include <algorithm>
#include <cmath>

namespace tools::sound {

namespace {

// Length in samples after which an exponential decay of `t60` is below -66 dB.
int tailOf(double t60) { return samples(t60 * 1.1) + 1; }

// Sums one decaying sine per mode, each with its own ratio, level and decay, then adds an optional
// burst of high-passed noise for the contact.
Buffer modal(Params& p, Rng& rng, double pitch) {
    const double f0 = p.numRequired("freq") * pitch;
    const auto modes = p.rows("modes", 3);  // ratio, amplitude, t60
    if (modes.empty()) p.fail("\"modes\" needs at least one [ratio, amplitude, t60]");
    const double attack = p.num("attack", 0.0005);
    const double jitter = p.num("jitter", 0.0);       // random detune of each partial
    const double strike = p.num("strike", 0.0);       // level of the contact click
    const double strikeMs = p.num("strikeMs", 2.0);
    const double strikeFreq = p.num("strikeFreq", 6000);
    double longest = 0;
    for (const auto& m : modes) longest = std::max(longest, m[2]);
    Buffer out(static_cast<size_t>(tailOf(longest)), 0.f);
    // At least one sample, because the ramp below divides by it.
    const int att = std::max(1, samples(attack));
    for (const auto& m : modes) {
        const double f = f0 * m[0] * (1 + jitter * (rng.uniform() * 2 - 1));
        // Partials close to or above half the sample rate are left out, as they would fold back to
        // wrong, lower pitches.
        if (f >= kRate * 0.45) continue;
        const double w = 2 * kPi * f / kRate;
        const double k = decayPerSample(m[2]);
        // The start phase varies a little between partials and hits; the attack ramp starts from
        // 0, so a phase other than 0 makes no click.
        double amp = m[1], phase = rng.uniform() * 0.3;
        const int n = std::min(static_cast<int>(out.size()), tailOf(m[2]));
        for (int i = 0; i < n; ++i) {
            const double env = i < att ? static_cast<double>(i) / att : 1.0;
            out[static_cast<size_t>(i)] += static_cast<float>(amp * env * std::sin(phase));
            phase += w;
            amp *= k;
        }
    }
    if (strike > 0) {
        Biquad hp(Biquad::Type::HighPass, strikeFreq * pitch, 0.7);
        const int n = samples(strikeMs / 1000.0);
        const double k = decayPerSample(strikeMs / 1000.0);
        double amp = strike;
        // The click is also bounded by the buffer, since strikeMs can be longer than the ring of
        // the modes.
        for (int i = 0; i < n && i < static_cast<int>(out.size()); ++i) {
            out[static_cast<size_t>(i)] += hp.process(static_cast<float>(rng.white() * amp));
            amp *= k;
        }
    }
    return out;
}

Buffer membrane(Params& p, Rng& rng, double pitch) {
    const double f0 = p.numRequired("freq") * pitch;
    const double sweep = p.num("sweep", 1.5);         // start frequency as a multiple of freq
    const double sweepTime = p.num("sweepTime", 0.03);
    const double t60 = p.num("decay", 0.5);
    auto overtones = p.rows("overtones", 3);          // ratio, amplitude, t60
    const double noise = p.num("noise", 0.3);
    const double noiseDecay = p.num("noiseDecay", 0.06);
    const double noiseFreq = p.num("noiseFreq", 1200);
    const double noiseQ = p.num("noiseQ", 0.8);
    const double click = p.num("click", 0.2);
    // The fundamental becomes the first row, with ratio 1 and level 1, so the loop below treats it
    // like an overtone and "overtones" may be absent.
    overtones.insert(overtones.begin(), {1.0, 1.0, t60});
    double longest = 0;
    for (const auto& o : overtones) longest = std::max(longest, o[2]);
    // The buffer must also hold the noise, which can outlast every partial.
    longest = std::max(longest, noiseDecay);
    Buffer out(static_cast<size_t>(tailOf(longest)), 0.f);
    for (const auto& o : overtones) {
        double phase = 0, amp = o[1];
        const double k = decayPerSample(o[2]);
        const int n = std::min(static_cast<int>(out.size()), tailOf(o[2]));
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The pitch starts at sweep times the frequency and settles exponentially: 100 Hz with
            // sweep 1.5 and sweepTime 0.03 starts at 150 Hz and is near 118 Hz after 30 ms. A
            // sweep of 1 keeps it steady.
            const double f = f0 * o[0] * (1 + (sweep - 1) * std::exp(-t / sweepTime));
            const double env = i < 44 ? i / 44.0 : 1.0;
            out[static_cast<size_t>(i)] += static_cast<float>(amp * env * std::sin(phase));
            phase += 2 * kPi * f / kRate;
            amp *= k;
        }
    }
    if (noise > 0) {
        Biquad bp(Biquad::Type::BandPass, noiseFreq * pitch, noiseQ);
        const double k = decayPerSample(noiseDecay);
        double amp = noise * 2.5;
        const int n = std::min(static_cast<int>(out.size()), tailOf(noiseDecay));
        for (int i = 0; i < n; ++i) {
            out[static_cast<size_t>(i)] += bp.process(static_cast<float>(rng.white() * amp));
            amp *= k;
        }
    }
    if (click > 0) {
        // The contact click is white noise fading linearly to nothing over 40 samples.
        const int n = 40;
        for (int i = 0; i < n && i < static_cast<int>(out.size()); ++i)
            out[static_cast<size_t>(i)] += static_cast<float>(click * (1.0 - static_cast<double>(i) / n) * rng.white());
    }
    return out;
}

Buffer noiseBurst(Params& p, Rng& rng, double pitch) {
    const double attack = p.num("attack", 0.002);
    const double hold = p.num("hold", 0.0);
    const double t60 = p.num("decay", 0.1);
    const double from = p.num("sweepFrom", 0) * pitch;  // optional band-pass sweep
    const double to = p.num("sweepTo", 0) * pitch;
    const double q = p.num("q", 1.0);
    const int att = std::max(1, samples(attack)), hld = samples(hold);
    const int n = att + hld + tailOf(t60);
    Buffer out(static_cast<size_t>(n), 0.f);
    const double k = decayPerSample(t60);
    double amp = 1.0;
    Biquad bp;
    for (int i = 0; i < n; ++i) {
        double env = 1;
        // Linear rise, then full level while held; amp starts to shrink only after the hold, so
        // the decay begins from 1.
        if (i < att) env = static_cast<double>(i) / att;
        else if (i >= att + hld) { amp *= k; env = amp; }
        float s = rng.white();
        // The sweep needs both ends above 0; with either missing the noise stays unfiltered here.
        if (from > 0 && to > 0) {
            if (i % 32 == 0) {
                // The centre frequency moves by equal ratios over the whole buffer, tail included:
                // from 400 to 1600 Hz it is at 800 Hz halfway.
                const double frac = static_cast<double>(i) / n;
                bp = Biquad(Biquad::Type::BandPass, from * std::pow(to / from, frac), q);
            }
            s = bp.process(s) * 2.f;
        }
        out[static_cast<size_t>(i)] = static_cast<float>(s * env);
    }
    return out;
}

// Phase counts cycles, not radians, and only its fractional part matters. The triangle runs -1, 0,
// 1, 0 at x = 0, 0.25, 0.5 and 0.75. An unknown name gives silence, so tone() rejects it
// beforehand.
double waveAt(const std::string& wave, double phase) {
    const double x = phase - std::floor(phase);
    if (wave == "sine") return std::sin(2 * kPi * x);
    if (wave == "triangle") return x < 0.5 ? 4 * x - 1 : 3 - 4 * x;
    if (wave == "square") return x < 0.5 ? 0.7 : -0.7;
    if (wave == "saw") return 2 * x - 1;
    return 0;
}

Buffer tone(Params& p, Rng&, double pitch) {
    const std::string wave = p.str("wave", "sine");
    if (wave != "sine" && wave != "triangle" && wave != "square" && wave != "saw") p.fail("unknown wave \"" + wave + "\"");
    const double f0 = p.numRequired("freq") * pitch;
    const double f1 = p.num("to", 0) * pitch;
    const double glide = p.num("glide", 0.1);
    const double attack = p.num("attack", 0.005);
    const double hold = p.num("hold", 0.0);
    const double t60 = p.num("decay", 0.3);
    const double vibRate = p.num("vibratoRate", 0), vibCents = p.num("vibratoCents", 0);
    const int att = std::max(1, samples(attack)), hld = samples(hold);
    const int n = att + hld + tailOf(t60);
    Buffer out(static_cast<size_t>(n), 0.f);
    const double k = decayPerSample(t60);
    double amp = 1, phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double f = f0;
        // Glides by equal ratios, then stays at the target: 200 to 800 Hz with glide 0.1 passes
        // 400 Hz at 0.05 s. A target of 0 means no glide.
        if (f1 > 0) f = f0 * std::pow(f1 / f0, std::min(1.0, t / glide));
        if (vibRate > 0) f *= semitones(vibCents / 100.0 * std::sin(2 * kPi * vibRate * t));
        double env = 1;
        if (i < att) env = static_cast<double>(i) / att;
        else if (i >= att + hld) { amp *= k; env = amp; }
        out[static_cast<size_t>(i)] = static_cast<float>(env * waveAt(wave, phase));
        // Adding up the phase step by step keeps the wave continuous while glide and vibrato
        // change f; computing it from f * t would make it jump.
        phase += f / kRate;
    }
    return out;
}

Buffer fm(Params& p, Rng&, double pitch) {
    const double f0 = p.numRequired("freq") * pitch;
    const double ratio = p.num("ratio", 1.4);
    const double index = p.num("index", 2.0);
    const double indexDecay = p.num("indexDecay", 0.3);
    const double t60 = p.num("decay", 1.0);
    const int n = tailOf(t60);
    Buffer out(static_cast<size_t>(n), 0.f);
    const double k = decayPerSample(t60), ki = decayPerSample(indexDecay);
    // The phases pc and pm count cycles, while idx is a phase swing in radians.
    double amp = 1, idx = index, pc = 0, pm = 0;
    for (int i = 0; i < n; ++i) {
        const double env = i < 22 ? i / 22.0 : 1.0;
        out[static_cast<size_t>(i)] = static_cast<float>(env * amp * std::sin(2 * kPi * pc + idx * std::sin(2 * kPi * pm)));
        pc += f0 / kRate;
        // The modulator follows f0, so a pitch change moves both oscillators and keeps the timbre.
        pm += f0 * ratio / kRate;
        amp *= k;
        // The modulation fades on its own decay, so the tone starts rich in overtones and ends
        // close to a plain sine.
        idx *= ki;
    }
    return out;
}

Buffer pluck(Params& p, Rng& rng, double pitch) {
    const double f = p.numRequired("freq") * pitch;
    PluckedString s(f, p.num("decay", 2.0), p.num("brightness", 0.8));
    s.pluck(0, 1.0, p.num("pick", 0.18), p.num("hardness", 0.8), rng);
    const double len = p.num("length", 1.5);
    // The callback returns a pitch factor per sample; a constant 1 holds the string at its own
    // frequency. The length only sets how much is rendered, while "decay" sets how fast the string
    // dies away.
    return s.render(samples(len), [](int) { return 1.0; });
}

}  // namespace

Buffer renderVoice(const std::string& voice, Params& p, Rng& rng, double pitch) {
    if (voice == "modal") return modal(p, rng, pitch);
    if (voice == "membrane") return membrane(p, rng, pitch);
    if (voice == "noise") return noiseBurst(p, rng, pitch);
    if (voice == "tone") return tone(p, rng, pitch);
    if (voice == "fm") return fm(p, rng, pitch);
    if (voice == "pluck") return pluck(p, rng, pitch);
    // fail() throws and is marked noreturn, so no return value is needed here.
    p.fail("unknown voice \"" + voice + "\"");
}

// The loop gain is applied once per period, so 60 dB are lost after t60 * freq passes: 100 Hz with
// a t60 of 2 s makes 200 passes at about 0.966 each.
PluckedString::PluckedString(double freq, double t60, double brightness)
    : freq_(freq), loopGain_(std::pow(10.0, -3.0 / (t60 * freq))), bright_(std::clamp(brightness, 0.0, 1.0)) {}

void PluckedString::pluck(int at, double velocity, double pick, double hardness, Rng& rng) {
    // The excitation fills one period of the string, which the loop in render() then repeats.
    const int period = std::max(2, static_cast<int>(std::lround(kRate / freq_)));
    Buffer e(static_cast<size_t>(period), 0.f);
    // Noise shaped by the plucking hardness (a soft pluck is darker), then the
    // comb of the plucking point, which removes the harmonics with a node there.
    const double lp = 0.15 + 0.8 * std::clamp(hardness, 0.0, 1.0);
    double y = 0;
    for (auto& s : e) {
        y += lp * (rng.white() - y);
        s = static_cast<float>(y);
    }
    // A triangle displacement gives the pluck body; noise gives the attack grain,
    // more of it for a hard (nail) pluck.
    const double noiseShare = 0.1 + 0.3 * std::clamp(hardness, 0.0, 1.0);
    // The peak of the triangle sits at the plucking point: a period of 100 samples with pick 0.18
    // peaks at sample 18. The limits keep both slopes at least one sample long, so neither
    // division below is by zero.
    const int apex = std::max(1, static_cast<int>(period * std::clamp(pick, 0.02, 0.5)));
    for (int i = 0; i < period; ++i) {
        const double tri = i < apex ? static_cast<double>(i) / apex : static_cast<double>(period - i) / (period - apex);
        e[static_cast<size_t>(i)] = static_cast<float>(velocity * (0.7 * tri + noiseShare * e[static_cast<size_t>(i)]));
    }
    // The averaging filter in render() passes a constant offset unchanged, so it would circle in
    // the loop and fade only with the loop gain.
    double mean = 0;
    for (float s : e) mean += s;
    mean /= period;
    for (auto& s : e) s -= static_cast<float>(mean);  // no DC kick
    // Nothing sounds yet. Several plucks share one string, so a later one adds to what is still
    // ringing at its start sample.
    plucks_.push_back({at, std::move(e)});
}

// The ring and filter states are local, so rendering leaves the object unchanged and can be
// repeated.
Buffer PluckedString::render(int length, const std::function<double(int)>& pitchAt) const {
    Buffer out(static_cast<size_t>(length), 0.f);
    // Must stay a power of two, because the index mask cap - 1 stands in for a modulo.
    const int cap = 1 << 13;
    std::vector<double> ring(static_cast<size_t>(cap), 0.0);
    // Loop filter: a two-tap average weighted by brightness (1 keeps the highs).
    const double a = 0.5 + 0.5 * bright_ * 0.98;  // weight of the newer tap
    double dcx = 0, dcy = 0;
    for (int n = 0; n < length; ++n) {
        double in = 0;
        for (const auto& pl : plucks_) {
            const int k = n - pl.at;
            if (k >= 0 && k < static_cast<int>(pl.excitation.size())) in += pl.excitation[static_cast<size_t>(k)];
        }
        // Delay in samples for the wanted pitch, less the half sample of the
        // averaging filter.
        const double f = freq_ * pitchAt(n);
        // The filter delays by 1 - a samples, from 0.5 at brightness 0 to 0.01 at brightness 1.
        // The lower limit of 2 keeps both taps on samples already written; the upper one keeps
        // them on samples not yet overwritten.
        const double d = std::clamp(kRate / f - (1 - a), 2.0, static_cast<double>(cap - 4));
        const double pos = n - d;
        // Splits the read position for linear interpolation: n = 1000 with d = 100.25 gives
        // 899.75, so i0 is 899 and fr is 0.75.
        const int i0 = static_cast<int>(std::floor(pos));
        const double fr = pos - i0;
        // Positions before the start read as silence.
        auto tap = [&](int i) { return i < 0 ? 0.0 : ring[static_cast<size_t>(i & (cap - 1))]; };
        const double z0 = tap(i0) * (1 - fr) + tap(i0 + 1) * fr;
        const double z1 = tap(i0 - 1) * (1 - fr) + tap(i0) * fr;
        const double y = in + loopGain_ * (a * z0 + (1 - a) * z1);
        // The loop stores y before the drift removal, so that filter colours the output but not
        // the string's feedback.
        ring[static_cast<size_t>(n & (cap - 1))] = y;
        // Remove any slow drift before it reaches the output.
        dcy = y - dcx + 0.995 * dcy;
        dcx = y;
        out[static_cast<size_t>(n)] = static_cast<float>(dcy);
    }
    return out;
}

}  // namespace tools::sound
