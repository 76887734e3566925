#pragma once
// A sound in memory, in the mixer's format: 16-bit stereo at 44,100 frames a
// second, whatever the file had (mono is doubled, other rates are resampled).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
    static constexpr int kRate = 44100;

    std::string name;
    std::vector<int16_t> samples;  // interleaved left, right

    int64_t frames() const { return static_cast<int64_t>(samples.size() / 2); }
    // Length in seconds.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(kRate); }
};

// A WAV file (PCM 8, 16 or 24 bit, or 32-bit float; mono or stereo). Null, with the
// reason in `error`, when the bytes are not such a file.
std::shared_ptr<AudioClip> decodeWav(const uint8_t* data, size_t size, std::string name, std::string* error);

}  // namespace platform
