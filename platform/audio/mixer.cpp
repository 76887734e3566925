/*
 * Sums the playing voices in 32-bit scratch space and clips to 16 bits only at the end, so loud
 * voices that cancel out are not distorted on the way. The mutex is held for the whole of mix(),
 * so a voice taken out by remove() is no longer read once that call returns.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cstring>

namespace platform {

Mixer& Mixer::get() {
    static Mixer m;
    return m;
}

void Mixer::add(const std::shared_ptr<Voice>& v) {
    std::lock_guard<std::mutex> g(mutex_);
    voices_.push_back(v);
}

void Mixer::remove(const Voice* v) {
    std::lock_guard<std::mutex> g(mutex_);
    std::erase_if(voices_, [v](const std::shared_ptr<Voice>& p) { return p.get() == v; });
}

void Mixer::mix(int16_t* out, int frames) {
    std::lock_guard<std::mutex> g(mutex_);
    if (out) scratch_.assign(static_cast<size_t>(frames) * 2, 0);
    for (const auto& vp : voices_) {
        Voice& v = *vp;
        if (!v.playing || v.paused || !v.clip) continue;
        const int64_t length = v.clip->frames();
        // An empty looping clip would never advance `done`, and the loop below would not end.
        if (length <= 0) {
            v.playing = false;
            continue;
        }
        // Gain in 1/256 steps: volume 0.5 at master volume 1 gives 128, and a sample of 1000
        // becomes 500.
        const int32_t gain = static_cast<int32_t>(std::clamp(v.volume * masterVolume, 0.f, 4.f) * 256.f);
        int done = 0;
        // One block may wrap a short loop several times: 735 frames of a 300-frame clip are taken
        // as 300, 300 and 135.
        while (done < frames && v.playing) {
            const int64_t n = std::min<int64_t>(frames - done, length - v.position);
            if (out) {
                const int16_t* src = v.clip->samples.data() + v.position * 2;
                int32_t* dst = scratch_.data() + static_cast<size_t>(done) * 2;
                for (int64_t i = 0; i < n * 2; ++i) dst[i] += (src[i] * gain) >> 8;
            }
            v.position += n;
            done += static_cast<int>(n);
            if (v.position >= length) {
                if (v.loop) {
                    v.position = 0;
                } else {
                    v.playing = false;
                    v.position = 0;
                }
            }
        }
    }
    if (out)
        for (size_t i = 0; i < scratch_.size(); ++i)
            out[i] = static_cast<int16_t>(std::clamp<int32_t>(scratch_[i], -32768, 32767));
}

}  // namespace platform
