#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/common/files.h"
#include "tools/sound/level.h"
#include "tools/sound/loudness.h"
#include "tools/sound/music.h"
#include "tools/sound/recipe.h"
#include "tools/sound/wav.h"

using namespace tools;
using namespace tools::sound;

namespace {
Buffer sine(double freq, double dbfs, double seconds) {
    Buffer b(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(dbToGain(dbfs) * std::sin(2 * kPi * freq * i / kRate));
    return b;
}
}  // namespace

// Reference points of the loudness measure: a -20 dBFS 997 Hz tone reads
// -23 LUFS on one channel and -20 LUFS on two.
TEST(Loudness, ReferenceTones) {
    const Buffer s = sine(997, -20, 3);
    EXPECT_NEAR(measureLoudness({&s}, false).integrated, -23.0, 0.1);
    EXPECT_NEAR(measureLoudness({&s, &s}, false).integrated, -20.0, 0.1);
    EXPECT_NEAR(measureLoudness({&s}, true).integrated, -20.0, 0.1);
    EXPECT_NEAR(measureLoudness({&s}, false).momentaryMax, -23.0, 0.1);
    const Buffer silence(44100, 0.f);
    EXPECT_LE(measureLoudness({&silence}, false).integrated, -199);
}

// A sound shorter than one 400 ms block is measured over a padded block, so a
// 100 ms burst reads 6 dB below the same tone held.
TEST(Loudness, ShortSoundsCountTheirLength) {
    const Buffer s = sine(997, -20, 0.1);
    EXPECT_NEAR(measureLoudness({&s}, false).momentaryMax, -23.0 - 10 * std::log10(4.0), 0.2);
}

TEST(Level, ReachesTargetUnderTheCeiling) {
    Rendered r;
    r.left = sine(500, -30, 1);
    const LevelReport rep = level(r, false, kEffectTarget);
    EXPECT_NEAR(rep.after, kEffectTarget, 0.1);
    EXPECT_LE(rep.peakDb, kCeiling + 0.01);
    // A spike that would pass the ceiling is limited, never clipped.
    Rendered spike;
    spike.left = sine(500, -40, 1);
    spike.left[1000] = 0.5f;
    const LevelReport s = level(spike, false, kEffectTarget);
    EXPECT_LE(s.peakDb, kCeiling + 0.01);
}

TEST(Wav, RoundTrip) {
    const Buffer l = sine(440, -6, 0.01), r = sine(660, -6, 0.01);
    const WavData w = decodeWav(encodeWav(l, &r));
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 44100);
    ASSERT_EQ(w.left.size(), l.size());
    for (size_t i = 0; i < l.size(); ++i) EXPECT_NEAR(w.right[i], r[i], 1.0 / 32767);
    EXPECT_THROW(decodeWav("RIFF....WAVEdata"), ToolError);
}

TEST(Notation, NotesOrnamentsAndBars) {
    const auto n = parseNotation("1/1 ~5'/2* 0/0.5 6,^> | 3/4", 62, 0.5, 4, "t");
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(n[0].midi, 62);
    EXPECT_EQ(n[1].midi, 62 + 7 + 12);
    EXPECT_TRUE(n[1].slide && n[1].tremolo);
    EXPECT_DOUBLE_EQ(n[1].beats, 2);
    EXPECT_EQ(n[2].midi, -1);
    EXPECT_EQ(n[3].midi, 62 + 9 - 12);
    EXPECT_TRUE(n[3].vibrato && n[3].accent);
    EXPECT_DOUBLE_EQ(n[4].beat, 4);
    const struct { const char* text; const char* message; } bad[] = {
        {"1 2 3 | 1/4", "bar 1"}, {"1/4 | 2 3", "bar 2"}, {"8", "not a note"}, {"1/0", "zero"}, {"1x", "unknown mark"}};
    for (const auto& b : bad) {
        try {
            parseNotation(b.text, 62, 1, 4, "t");
            ADD_FAILURE() << b.text;
        } catch (const ToolError& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
}

// A misspelt parameter fails with its name instead of silently meaning nothing.
TEST(Recipe, UnknownParametersAreNamed) {
    const auto recipe = nlohmann::json::parse(R"({"layers": [{"voice": "tone", "freq": 440, "decy": 0.2}]})");
    try {
        renderEffect(recipe, "r.json");
        FAIL();
    } catch (const ToolError& e) {
        EXPECT_NE(std::string(e.what()).find("\"decy\""), std::string::npos) << e.what();
    }
    EXPECT_THROW(renderEffect(nlohmann::json::parse(R"({"layers": [{"voice": "kazoo", "freq": 1}]})"), "r"), ToolError);
    EXPECT_THROW(renderEffect(nlohmann::json::parse(R"({"layers": []})"), "r"), ToolError);
}

// The music is one period of an endless piece: a note ringing over the end
// continues at the start.
TEST(Music, TailsFoldOntoTheStart) {
    const auto score = nlohmann::json::parse(R"({"music": true, "tempo": 120, "bars": 1, "tracks": [
        {"instrument": "zheng", "notes": "0/3.5 5/0.5", "voice": {"ring": 1.5}}]})");
    const Rendered r = renderMusic(score, "s");
    ASSERT_EQ(r.left.size(), static_cast<size_t>(2 * kRate));
    float head = 0;
    for (int i = 0; i < kRate / 4; ++i) head = std::max(head, std::fabs(r.left[static_cast<size_t>(i)]));
    EXPECT_GT(head, 0.01f);
}
