/*
 * Checks effects and music played by name, on a null audio output that moves forward one frame at
 * a time. Sounds creates a voice for a clip when it is first played and reuses it afterwards;
 * completions run through Const::delays, and the repeat limit is measured on the platform clock.
 * These two times are separate: frames() drives playback and completions, while Clock::advance
 * moves the repeat limit. The on and off switches are read from the saved settings, and
 * updateMusic applies a changed music switch.
 */
#include "runtime/sounds.h"

#include <gtest/gtest.h>

#include "context/const.h"
#include "data/user_storage.h"
#include "platform/audio/audio.h"
#include "platform/core/clock.h"
#include "platform/core/frame.h"
#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "runtime/delays.h"

using platform::AudioClip;

namespace {

std::shared_ptr<AudioClip> clip(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    // Two values are stored for each frame of sound. The cast comes before the doubling, so the
    // count stays even for fractional lengths as well.
    c->samples.assign(static_cast<size_t>(seconds * AudioClip::kRate) * 2, 100);
    return c;
}

struct SoundsTest : ::testing::Test {
    Delays delays;
    UserStorage save;  // the player's settings live here
    // References into the save, so a test that assigns to them flips the player's own switch.
    bool& music = save.musicOn;
    bool& sound = save.soundOn;
    std::vector<std::string> errors;

    void SetUp() override {
        platform::Scene::current().clear();
        platform::Frame::reset();
        platform::Audio::start(platform::AudioOutput::Null);
        Sounds::reset();
        Const::userStorage = &save;
        Const::delays = &delays;
        // With the clock held, the repeat limit sees no time pass except what a test adds through
        // advance.
        platform::Clock::setOverride(1'700'000'000'000);
        platform::Log::setSink([this](platform::LogLevel l, std::string_view m) {
            if (l == platform::LogLevel::Error) errors.emplace_back(m);
        });
        Sounds::add({clip("点击", 0.1f), clip("金币掉落", 0.5f), clip("背景音乐", 2)});
    }
    void TearDown() override {
        // The sink writes into this fixture's errors, so it is removed before that vector is
        // destroyed.
        platform::Log::setSink(nullptr);
        platform::Clock::setOverride(std::nullopt);
        Const::delays = nullptr;
        Const::userStorage = nullptr;
        Sounds::reset();
        platform::Audio::stop();
        platform::Frame::reset();
        platform::Scene::current().clear();
    }
    // One game frame: the global delays step as Main does, and the audio advances.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform::Frame::run();
            // The step matches a 60 Hz frame, so 30 calls make half a second of delay time.
            delays.step(1.f / 60.f);
        }
    }
    // Returns a borrowed pointer, or null while the name has no voice yet.
    platform::AudioSource* voice(const std::string& name) {
        auto* s = Sounds::sources.find(name);
        return s ? s->get() : nullptr;
    }
};

}  // namespace

TEST_F(SoundsTest, AnEffectHasOneVoiceThatRestarts) {
    Sounds::playFX("金币掉落");
    frames(10);
    auto* first = voice("金币掉落");
    ASSERT_TRUE(first);
    // Ten frames are about 0.167 s, far enough in for a restart to be visible as a return to 0.
    EXPECT_GT(first->time(), 0.1f);
    Sounds::playFX("金币掉落");
    Sounds::playFX("金币掉落");
    EXPECT_EQ(voice("金币掉落"), first);
    EXPECT_EQ(first->time(), 0.f);
    // Three plays of one effect share a single source, so repeated effects do not pile up
    // components on the container.
    EXPECT_EQ(Sounds::container->getComponents<platform::AudioSource>().size(), 1u);
    EXPECT_EQ(Sounds::container->name(), "Sounds");
}

TEST_F(SoundsTest, CompletionRunsAfterTheClipsLength) {
    int done = 0;
    Sounds::playFX("金币掉落", [&] { ++done; });
    // The clip's 0.5 s take 30 frames: after 29 the delay stands at about 0.483 s and must not
    // have fired.
    frames(29);
    EXPECT_EQ(done, 0);
    frames(1);
    EXPECT_EQ(done, 1);
}

TEST_F(SoundsTest, TheRepeatLimitSuppressesAPlayAndItsCompletion) {
    int done = 0;
    Sounds::playFX("点击", [&] { ++done; }, 500);
    platform::Clock::advance(300);
    // Only 300 ms of the 500 have passed, so the play is dropped together with its callback.
    Sounds::playFX("点击", [&] { ++done; }, 500);
    frames(60);
    EXPECT_EQ(done, 1);
    platform::Clock::advance(300);  // 600 ms after the first
    // The limit counts from the last play that was let through. Had the refused one at 300 ms
    // moved the mark, just 300 ms would have passed here and this play would be refused too.
    Sounds::playFX("点击", [&] { ++done; }, 500);
    frames(60);
    EXPECT_EQ(done, 2);
    // A limit beyond 214748 ms still limits.
    Sounds::playFX("金币掉落", [&] { ++done; }, 300000);
    platform::Clock::advance(250000);
    // 250000 ms is still under the limit of 300000, so of these two plays the first alone
    // completes, bringing done to 3.
    Sounds::playFX("金币掉落", [&] { ++done; }, 300000);
    frames(60);
    EXPECT_EQ(done, 3);
    // A clock set back does not silence the effect.
    platform::Clock::advance(-3'600'000);
    // The last play of this effect now lies in the future, so the elapsed time is negative.
    // Treating that as "less than 500" would keep the effect silent for about an hour.
    Sounds::playFX("点击", [&] { ++done; }, 500);
    frames(60);
    EXPECT_EQ(done, 4);
}

TEST_F(SoundsTest, SoundOffPlaysNothingAndCallsNothing) {
    sound = false;
    int done = 0;
    Sounds::playFX("点击", [&] { ++done; });
    frames(60);
    EXPECT_EQ(done, 0);
    // A refused play does not even create the voice.
    EXPECT_EQ(voice("点击"), nullptr);
    sound = true;
    Sounds::playFX("");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SoundsTest, MusicLoopsAndIsNotRestartedByAnotherPlay) {
    Sounds::playMusic("背景音乐");
    frames(150);  // 2.5 s into a 2 s track: it looped
    auto* m = voice("背景音乐");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->isPlaying());
    // 150 frames are 2.5 s; less one 2 s pass that leaves 0.5 s. The second playMusic must leave
    // that position alone, unlike playFX, which goes back to 0.
    EXPECT_NEAR(m->time(), 0.5f, 1e-4f);
    Sounds::playMusic("背景音乐");
    EXPECT_NEAR(m->time(), 0.5f, 1e-4f);
}

TEST_F(SoundsTest, MutedMusicStartsWhenSwitchedOnAndRestartsAfterOffAndOn) {
    music = false;
    Sounds::playMusic("背景音乐");
    EXPECT_EQ(voice("背景音乐"), nullptr);
    // The wanted track is remembered while music is off, so updateMusic can start it later without
    // being given a name.
    EXPECT_EQ(Sounds::muteMusicName, "背景音乐");
    music = true;
    Sounds::updateMusic();
    auto* m = voice("背景音乐");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->isPlaying());
    EXPECT_TRUE(m->loop());
    frames(30);
    music = false;
    Sounds::updateMusic();
    EXPECT_FALSE(m->isPlaying());
    EXPECT_EQ(Sounds::currMusicName, "");
    music = true;
    Sounds::updateMusic();
    EXPECT_TRUE(m->isPlaying());
    // Off and on reuses the same voice but starts the track over, although it had reached 0.5 s;
    // keeping the place is what pause and resume are for.
    EXPECT_EQ(m->time(), 0.f);
}

TEST_F(SoundsTest, PauseAndResumeKeepThePlace) {
    Sounds::playMusic("背景音乐");
    frames(30);
    Sounds::pauseMusic();
    auto* m = voice("背景音乐");
    EXPECT_FALSE(m->isPlaying());
    frames(30);
    // The 30 frames spent paused do not count, so the position is still that of the first 30.
    EXPECT_NEAR(m->time(), 0.5f, 1e-4f);
    Sounds::resumeMusic();
    EXPECT_TRUE(m->isPlaying());
    EXPECT_EQ(Sounds::pausedMusicName, "");
    Sounds::resumeMusic();  // nothing paused: nothing happens
    EXPECT_TRUE(errors.empty());
}

TEST_F(SoundsTest, MissingThingsAreLogged) {
    Sounds::playFX("无声");
    Sounds::playMusic("无曲");
    Sounds::stopMusic();  // the track that never started has no voice
    // The clip 点击 is loaded but has not been played, so it has no voice; pause and resume report
    // that and do not create one.
    Sounds::pause("点击");
    Sounds::resume("点击");
    // The third message shows that playMusic records the name as current even when the clip is
    // missing, since stopMusic then looks for it.
    const std::vector<std::string> expected = {"木有音效：无声\n", "木有音乐：无曲\n", "stop 木有 无曲\n",
                                               "pause 木有 点击\n", "resume 木有 点击\n"};
    EXPECT_EQ(errors, expected);
}

TEST_F(SoundsTest, SwitchingMusicOnWithNothingRememberedKeepsTheTrack) {
    Sounds::playMusic("背景音乐");
    // With nothing to restore, the update must not replace the running track's name.
    Sounds::updateMusic();  // on while on, nothing remembered
    EXPECT_EQ(Sounds::currMusicName, "背景音乐");
    EXPECT_TRUE(voice("背景音乐")->isPlaying());
    Sounds::playMusic("");  // no track: the music stops, nothing breaks
    EXPECT_EQ(Sounds::currMusicName, "");
    EXPECT_FALSE(voice("背景音乐")->isPlaying());
    EXPECT_TRUE(errors.empty());
}

TEST_F(SoundsTest, ALaterClipOfTheSameNameReplacesTheEarlier) {
    Sounds::playFX("点击");
    // The voice already exists with the 0.1 s clip, so the next play has to hand it the new one.
    Sounds::add({clip("点击", 1)});
    EXPECT_FLOAT_EQ(Sounds::clips.at("点击")->length(), 1.f);
    Sounds::playFX("点击");
    // Half a second is past the end of the old clip but inside the new 1 s one, so a voice still
    // playing proves the swap.
    frames(30);
    EXPECT_TRUE(voice("点击")->isPlaying());
}
