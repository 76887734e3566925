#pragma once
// A feedback-delay-network room: eight delay lines mixed by a Householder
// matrix, damped by a one-pole low-pass in each line. Linear and time-invariant,
// so a looped piece can be folded onto itself after it.
#include "tools/sound/dsp.h"

namespace tools::sound {

struct ReverbSettings {
    double size = 1.0;      // scales the delay lengths (room size)
    double t60 = 1.6;       // decay time at low frequencies, seconds
    double damping = 0.35;  // 0 bright .. 1 dark
    double predelay = 0.012;
};

// Wet signal only, stereo: renders `in` (mono) into `left` and `right`, each as
// long as `in` plus `tail` seconds.
void reverb(const Buffer& in, const ReverbSettings& s, double tail, Buffer& left, Buffer& right);

}  // namespace tools::sound
