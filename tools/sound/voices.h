#pragma once
// The synthesiser's voices. Each renders one struck, plucked or blown event
// from its parameters into a mono buffer that starts at the event's onset.
//   modal     struck resonant body: a sum of decaying partials (coins, metal, wood, glass)
//   pluck     plucked string (waveguide), the zither of the music
//   membrane  drum head: a swept low partial, overtones and a noisy skin slap
//   noise     filtered noise burst (rustle, breath, impact crack)
//   tone      plain oscillator with pitch glide and vibrato (chimes, sweeps)
//   fm        two-operator FM bell
#include <functional>
#include <string>

#include "tools/sound/dsp.h"
#include "tools/sound/params.h"

namespace tools::sound {

// `pitch` scales every frequency of the voice (used for random variation).
Buffer renderVoice(const std::string& voice, Params& p, Rng& rng, double pitch);

// A plucked string that can be plucked again while it rings (tremolo) and
// whose pitch follows a curve (slides, vibrato).
class PluckedString {
public:
    PluckedString(double freq, double t60, double brightness);
    // Adds a pluck at sample `at` with velocity 0..1; `pick` is the plucking
    // point along the string (0..0.5), `hardness` 0 (soft finger) .. 1 (nail).
    void pluck(int at, double velocity, double pick, double hardness, Rng& rng);
    // Renders `length` samples; `pitchAt(n)` gives the frequency multiplier.
    Buffer render(int length, const std::function<double(int)>& pitchAt) const;

private:
    struct Pluck { int at; Buffer excitation; };
    double freq_, loopGain_, bright_;
    std::vector<Pluck> plucks_;
};

}  // namespace tools::sound
