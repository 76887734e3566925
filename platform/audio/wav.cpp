/*
 * Turns the bytes of a WAV file into a clip in the mixer's format. decodeWav first walks the
 * chunks until it has both a format and sound data, in either order, then checks that the format
 * is one it can convert, and only then computes frame sizes and reads samples. Samples already in
 * the mixer's rate and width are copied; the others pass through sampleAt as floats of about -1 to
 * 1 and return to 16 bits in toS16, with interpolation between frames when the rate differs.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_clip.h"

namespace platform {
namespace {

// The top byte is cast before the shift because a value of 128 or more would otherwise move into
// the sign bit of an int.
uint32_t u32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

float sampleAt(const uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        // Copied bytewise because the sample may not be aligned for a float. A NaN or infinity
        // becomes silence, since a clamp would let NaN through to the rounding.
        std::memcpy(&f, p, 4);
        return std::isfinite(f) ? std::clamp(f, -1.f, 1.f) : 0.f;
    }
    switch (bits) {
        // 8-bit samples are unsigned with silence at 128; the wider integer formats are signed.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.f;
        case 16: return static_cast<int16_t>(u16(p)) / 32768.f;
        case 24: {
            int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            // Extends the sign of a 24-bit value: 0xFFFFFF is 16777215, and subtracting 16777216
            // gives -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.f;
        }
        default: return 0.f;
    }
}

int16_t toS16(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)); }

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::shared_ptr<AudioClip> decodeWav(const uint8_t* data, size_t size, std::string name, std::string* error) {
    // The size is tested first so that the comparisons never read past a short buffer.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        fail(error, "not a WAV file");
        return nullptr;
    }
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    bool isFloat = false, haveFormat = false;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        const uint32_t len = u32(chunk + 4);
        const uint8_t* body = chunk + 8;
        // Cannot wrap, because the loop condition guarantees the 8 header bytes. Lengths are
        // compared with this remainder before a body is used.
        const size_t left = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16 || len > left) {
                fail(error, "broken format chunk");
                return nullptr;
            }
            uint16_t format = u16(body);
            channels = u16(body + 2);
            rate = u32(body + 4);
            bits = u16(body + 14);
            if (format == 0xFFFE && len >= 26) format = u16(body + 24);  // the sub-format of an extensible header
            isFloat = format == 3;
            if (format != 1 && format != 3) {
                fail(error, "only PCM and float samples are read");
                return nullptr;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (len > left) {
                fail(error, "the sound data is cut short");
                return nullptr;
            }
            pcm = body;
            pcmSize = len;
        }
        // Unknown chunks are skipped by the same step. A length of 5 moves on by 8 + 5 + 1 = 14
        // bytes, and a length beyond the end of the file simply ends the loop.
        pos += 8 + static_cast<size_t>(len) + (len & 1);  // chunks are padded to even sizes
        if (pcm && haveFormat) break;
    }
    if (!haveFormat) {
        fail(error, "no format chunk");
        return nullptr;
    }
    if (!pcm) {
        fail(error, "no sound data");
        return nullptr;
    }
    if (channels < 1 || channels > 2) {
        fail(error, "only mono and stereo sounds are read");
        return nullptr;
    }
    // Together with the channel check this keeps bytesPerFrame from being zero in the division
    // below.
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24)) {
        fail(error, "unsupported sample size");
        return nullptr;
    }
    if (rate < 1000 || rate > 384000) {
        fail(error, "unsupported sample rate");
        return nullptr;
    }
    const size_t bytesPerFrame = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
    // Rounds down, so an incomplete frame at the end of the data is dropped.
    const size_t inFrames = pcmSize / bytesPerFrame;
    auto frameAt = [&](size_t i, float& l, float& r) {
        const uint8_t* p = pcm + i * bytesPerFrame;
        l = sampleAt(p, bits, isFloat);
        r = channels == 2 ? sampleAt(p + bits / 8, bits, isFloat) : l;
    };
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    if (rate == AudioClip::kRate && bits == 16 && !isFloat) {
        // Already the mixer's sample format (the music is): copied as it is,
        // mono doubled.
        clip->samples.resize(inFrames * 2);
        // Going through floats would alter the extremes: toS16 scales by 32767, so -32768 would
        // come back as -32767.
        for (size_t i = 0; i < inFrames; ++i) {
            const uint8_t* p = pcm + i * bytesPerFrame;
            clip->samples[2 * i] = static_cast<int16_t>(u16(p));
            clip->samples[2 * i + 1] = static_cast<int16_t>(u16(channels == 2 ? p + 2 : p));
        }
    } else if (rate == AudioClip::kRate) {
        clip->samples.resize(inFrames * 2);
        for (size_t i = 0; i < inFrames; ++i) {
            float l, r;
            frameAt(i, l, r);
            clip->samples[2 * i] = toS16(l);
            clip->samples[2 * i + 1] = toS16(r);
        }
    } else {
        // Linear resampling to the mixer's rate.
        const double ratio = static_cast<double>(rate) / AudioClip::kRate;
        // The last output frame must not lie beyond the last input frame. At 22,050 Hz the ratio
        // is 0.5, so 3 input frames give floor(2 / 0.5) + 1 = 5 output frames, at 0, 0.5, 1, 1.5
        // and 2. Empty input is handled apart because inFrames - 1 would wrap around.
        const size_t outFrames = inFrames == 0 ? 0 : static_cast<size_t>(std::floor((inFrames - 1) / ratio)) + 1;
        clip->samples.resize(outFrames * 2);
        for (size_t o = 0; o < outFrames; ++o) {
            const double x = o * ratio;
            const size_t i = static_cast<size_t>(x);
            const float t = static_cast<float>(x - static_cast<double>(i));
            float l0, r0, l1, r1;
            frameAt(i, l0, r0);
            // The last input frame has no successor to blend with, so it is blended with itself.
            if (i + 1 < inFrames) frameAt(i + 1, l1, r1);
            else l1 = l0, r1 = r0;
            clip->samples[2 * o] = toS16(l0 + (l1 - l0) * t);
            clip->samples[2 * o + 1] = toS16(r0 + (r1 - r0) * t);
        }
    }
    return clip;
}

}  // namespace platform
