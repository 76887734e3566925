#pragma once
// The mixer behind every audio source: voices that play clips, mixed on the
// device's thread (or advanced by the null device once per frame). Voices are
// changed on the main thread under the mixer's lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace platform {

struct Voice {
    std::shared_ptr<const AudioClip> clip;
    int64_t position = 0;  // frames into the clip
    bool playing = false;
    bool paused = false;
    bool loop = false;
    float volume = 1;
};

class Mixer {
public:
    static Mixer& get();

    std::mutex& lock() { return mutex_; }
    void add(const std::shared_ptr<Voice>& v);
    void remove(const Voice* v);
    // Mixes `frames` stereo frames into `out` (or only advances when out is null).
    void mix(int16_t* out, int frames);
    float masterVolume = 1;

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<Voice>> voices_;
    std::vector<int32_t> scratch_;
};

}  // namespace platform
