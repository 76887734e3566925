#pragma once
// Loudness after ITU-R BS.1770 (K-weighting, mean square per channel, 400 ms
// blocks with 75 % overlap), computed here so that every sound of the game is
// levelled by the same measure:
//   integrated: the gated loudness of the whole signal (absolute gate -70 LUFS,
//               relative gate -10 LU), used for the music;
//   momentaryMax: the loudest 400 ms window, used for short effects, whose
//               whole length is often shorter than one block.
// A mono effect is measured as played on both speakers (dual mono).
#include <vector>

#include "tools/sound/dsp.h"

namespace tools::sound {

struct Loudness {
    double integrated = -200;    // LUFS
    double momentaryMax = -200;  // LUFS
    double peak = 0;             // sample peak, linear
};

Loudness measureLoudness(const std::vector<const Buffer*>& channels, bool dualMono);

}  // namespace tools::sound
