/*
 * Builds WAV files in memory and decodes them, checking the samples, the length or the reason for
 * a refusal. Accepted formats come out as interleaved stereo 16-bit samples at one rate, whatever
 * their own channels, sample size or rate. The first test allows for rounding, the last demands
 * exact values where no conversion is needed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/audio_clip.h"
#include "tests/support/wav_builder.h"

using platform::AudioClip;
using platform::decodeWav;

namespace {
std::shared_ptr<AudioClip> decode(const std::string& bytes, std::string* error = nullptr) {
    return decodeWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "clip", error);
}
}  // namespace

TEST(Wav, SamplesBecomeStereo16BitAt44100) {
    struct Case {
        const char* what;
        // The values in a spec are, in order, channels, sample rate, bits per sample and format
        // code; those left out keep their defaults.
        WavSpec spec;
        std::string data;
        int64_t frames;
        int16_t left, right;
    };
    std::string stereo;
    for (int i = 0; i < 10; ++i) {
        putU16(stereo, 1000);
        putU16(stereo, static_cast<uint16_t>(-2000));
    }
    // Eight-bit samples are unsigned with silence at 128: (192 - 128) / 128 is 0.5, or 16384 in 16
    // bits.
    std::string eightBit(8, static_cast<char>(192));  // +0.5
    std::string floats;
    for (int i = 0; i < 4; ++i) {
        const float f = -0.25f;
        uint32_t u;
        // Copies the bit pattern of the float; a cast would convert its value. -0.25 × 32768 gives
        // the expected -8192.
        std::memcpy(&u, &f, 4);
        putU32(floats, u);
    }
    std::string twentyFour;
    // The explicit length is needed because the text begins with a zero byte. Low byte first this
    // is 0x400000, half of the 24-bit full scale of 0x800000.
    for (int i = 0; i < 5; ++i) twentyFour += std::string("\x00\x00\x40", 3);  // +0.5
    // In the last row the rate doubles: 100 frames have 99 gaps, each gaining one frame in
    // between, so 100 + 99 = 199 come out.
    const Case cases[] = {
        {"mono", {}, pcm16(441, 1, 3000), 441, 3000, 3000},
        {"stereo", {2}, stereo, 10, 1000, -2000},
        {"8-bit", {1, 44100, 8}, eightBit, 8, 16384, 16384},
        {"float", {1, 44100, 32, 3}, floats, 4, -8192, -8192},
        {"24-bit", {1, 44100, 24}, twentyFour, 5, 16384, 16384},
        {"22050 Hz", {1, 22050}, pcm16(100, 1, 500), 199, 500, 500},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = decode(wavFile(c.spec, c.data), &error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->frames(), c.frames) << c.what;
        EXPECT_NEAR(clip->samples[0], c.left, 1) << c.what;
        EXPECT_NEAR(clip->samples[1], c.right, 1) << c.what;
        // The last but one sample is the left side of the final frame, so a faulty tail would show
        // here.
        EXPECT_NEAR(clip->samples[clip->samples.size() - 2], c.left, 1) << c.what;
    }
    EXPECT_FLOAT_EQ(decode(wavFile({}, pcm16(22050, 1, 0)))->length(), 0.5f);
}

TEST(Wav, BrokenFilesAreRefusedWithAReason) {
    std::string truncated = wavFile({}, pcm16(100, 1, 0));
    // The header still announces 200 bytes of sound, but only 180 follow it.
    truncated.resize(truncated.size() - 20);
    std::string noData = wavFile({}, "");
    // The new name is as long as the old one, so sizes and offsets stay valid and only the sound
    // chunk goes missing.
    noData.replace(noData.find("data"), 4, "junk");
    // The second row passes its length because the text contains zero bytes, which would otherwise
    // end it after RIFF.
    const std::pair<std::string, const char*> cases[] = {
        {"hello", "not a WAV file"},
        {std::string("RIFF\0\0\0\0WAVE", 12), "no format chunk"},
        {noData, "no sound data"},
        {truncated, "the sound data is cut short"},
        {wavFile({3}, pcm16(10, 3, 0)), "only mono and stereo sounds are read"},
        {wavFile({1, 44100, 12}, pcm16(10, 1, 0)), "unsupported sample size"},
        {wavFile({1, 44100, 16, 2}, pcm16(10, 1, 0)), "only PCM and float samples are read"},
        {wavFile({1, 0}, pcm16(10, 1, 0)), "unsupported sample rate"},
    };
    for (const auto& [bytes, reason] : cases) {
        std::string error;
        EXPECT_EQ(decode(bytes, &error), nullptr) << reason;
        EXPECT_EQ(error, reason);
    }
}

TEST(Wav, SixteenBitSoundAtTheMixersRateIsKeptSampleForSample) {
    std::string stereo;
    // Both ends of the 16-bit range are included, since scaling to float and back by the wrong
    // factor would shift or clip them.
    const int16_t values[] = {32767, -32768, 1, -1, 12345, 0};
    for (int16_t v : values) putU16(stereo, static_cast<uint16_t>(v));
    auto clip = decode(wavFile({2}, stereo));
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->samples.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(clip->samples[i], values[i]) << i;
    // Low byte first, 00 80 is 0x8000, the lowest 16-bit value; the one channel must reach both
    // sides unchanged.
    auto mono = decode(wavFile({}, std::string("\x00\x80", 2)));  // -32768
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->samples[0], -32768);
    EXPECT_EQ(mono->samples[1], -32768);
}
