/*
 * Brings a rendered sound to a loudness target without letting its sample peak pass a fixed
 * ceiling. It measures first, derives a gain from the distance to the target, and then either
 * scales plainly or, for effects that would go over the ceiling, searches for a drive into a soft
 * limiter. The sound is changed in place and the report is filled along the way.
 */
#include "tools/sound/level.h"

#include <algorithm>
#include <cmath>

namespace tools::sound {

namespace {

double measure(const Rendered& r, bool music) {
    // Mono sound is measured as dual mono, which counts its power twice, so mono and stereo
    // results can be compared.
    const Loudness l = r.stereo() ? measureLoudness({&r.left, &r.right}, false) : measureLoudness({&r.left}, true);
    return music ? l.integrated : l.momentaryMax;
}

double peakOf(const Rendered& r) {
    double p = 0;
    for (float s : r.left) p = std::max(p, static_cast<double>(std::fabs(s)));
    for (float s : r.right) p = std::max(p, static_cast<double>(std::fabs(s)));
    return p;
}

void scale(Rendered& r, double g) {
    for (auto& s : r.left) s = static_cast<float>(s * g);
    for (auto& s : r.right) s = static_cast<float>(s * g);
}

// Soft knee from 60 % of the ceiling: below it the signal is untouched, above
// it peaks bend smoothly towards the ceiling and never pass it.
void softLimit(Buffer& b, double ceiling) {
    // The curve has slope 1 at the knee, so it joins the untouched part without a corner. A sample
    // at twice the ceiling gives tanh(3.5), about 0.998, and lands at 0.999 of the ceiling.
    const double k = 0.6 * ceiling, room = ceiling - k;
    for (auto& s : b) {
        const double a = std::fabs(s);
        if (a <= k) continue;
        const double y = k + room * std::tanh((a - k) / room);
        s = static_cast<float>(s < 0 ? -y : y);
    }
}

}  // namespace

LevelReport level(Rendered& r, bool music, double target) {
    LevelReport rep;
    const double ceiling = dbToGain(kCeiling);
    rep.before = measure(r, music);
    // The measure returns -200 for zero power; a gain computed from that would be enormous.
    if (rep.before <= -199) return rep;  // silence stays silence
    double g = dbToGain(target - rep.before);
    const double peak = peakOf(r);
    if (music || peak * g <= ceiling) {
        // Music that would go over is turned down to touch the ceiling exactly, giving up loudness
        // instead of shape.
        if (peak * g > ceiling) { g = ceiling / peak; rep.shortOfTarget = true; }
        scale(r, g);
        rep.gainDb = gainToDb(g);
    } else {
        // Effects: push into the soft limiter, at most 6 dB past the ceiling.
        const Rendered orig = r;
        double drive = std::min(g, ceiling / peak * dbToGain(6.0));
        for (int it = 0; it < 4; ++it) {
            // Each try restarts from the unlimited copy, otherwise limiting would pile up from
            // pass to pass.
            r = orig;
            scale(r, drive);
            softLimit(r.left, ceiling);
            softLimit(r.right, ceiling);
            const double now = measure(r, music);
            if (std::fabs(now - target) < 0.05) break;
            // Limiting swallows part of the gain, so the drive is corrected by what is still
            // lacking: 1.5 dB under target raises it by 1.5 dB, within the 6 dB cap.
            drive = std::min(drive * dbToGain(target - now), ceiling / peak * dbToGain(6.0));
        }
        rep.gainDb = gainToDb(drive);
        rep.limitDb = gainToDb(peak * drive / ceiling);
        rep.shortOfTarget = measure(r, music) < target - 0.1;
    }
    rep.after = measure(r, music);
    rep.peakDb = gainToDb(peakOf(r));
    return rep;
}

}  // namespace tools::sound
