#pragma once
// Levelling of a rendered sound to its loudness target under a peak ceiling.
#include <string>

#include "tools/sound/loudness.h"
#include "tools/sound/recipe.h"

namespace tools::sound {

constexpr double kEffectTarget = -16.0;  // LUFS, loudest 400 ms, dual mono
constexpr double kMusicTarget = -18.0;   // LUFS, integrated
constexpr double kCeiling = -1.0;        // dBFS, sample peak

struct LevelReport {
    double before = 0, after = 0;  // the measure used, LUFS
    double peakDb = 0;             // sample peak after levelling, dBFS
    double gainDb = 0;             // gain applied
    double limitDb = 0;            // how far peaks were softly limited (0: not at all)
    bool shortOfTarget = false;    // the ceiling kept it below the target
};

// Music is only scaled (a limiter would not change its loudness much and it
// must stay one clean period); effects may have their peaks softly limited by
// up to 6 dB to reach the target.
LevelReport level(Rendered& r, bool music, double target);

}  // namespace tools::sound
