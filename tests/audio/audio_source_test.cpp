/*
 * Plays constant-valued clips through AudioSource on the null output, so that time passes by
 * frames run and not by a sound device. The fixture starts the audio afresh for every test and
 * puts one source on a node. The timing tests step frames and read the source's position, while
 * the mixing test asks the mixer for samples directly and reads the sums.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/core/frame.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

using platform::AudioClip;
using platform::AudioSource;

namespace {

std::shared_ptr<AudioClip> clipOf(float seconds, int16_t value = 1000) {
    auto c = std::make_shared<AudioClip>();
    c->name = "c";
    // Times two because the samples are interleaved left and right: half a second is kRate / 2
    // frames and kRate samples.
    c->samples.assign(static_cast<size_t>(seconds * AudioClip::kRate) * 2, value);
    return c;
}

struct AudioSourceTest : ::testing::Test {
    platform::NodePtr node = platform::Node::create("Sounds");
    AudioSource* src = nullptr;
    void SetUp() override {
        platform::Frame::reset();
        platform::Audio::start(platform::AudioOutput::Null);
        src = node->addComponent<AudioSource>();
    }
    void TearDown() override {
        platform::Audio::stop();
        platform::Frame::reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform::Frame::run();
    }
};

}  // namespace

TEST_F(AudioSourceTest, TheNullDeviceEndsAClipAfterItsLengthInFrames) {
    src->setClip(clipOf(0.5f));
    src->play();
    EXPECT_TRUE(src->isPlaying());
    frames(29);
    EXPECT_TRUE(src->isPlaying());
    // 29 frames are 29/60 s, just short of the half second; the thirtieth reaches the end.
    EXPECT_NEAR(src->time(), 29 / 60.f, 1e-5f);
    frames(1);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsPauseHoldsLoopWraps) {
    src->setClip(clipOf(1));
    src->play();
    frames(30);
    src->play();  // a second play restarts the same voice
    EXPECT_FLOAT_EQ(src->time(), 0.f);
    frames(12);
    src->pause();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(src->isPaused());
    frames(100);
    // 12 frames after the restart are 0.2 s, and the hundred paused frames add nothing.
    EXPECT_NEAR(src->time(), 0.2f, 1e-5f);
    src->unPause();
    frames(6);
    EXPECT_NEAR(src->time(), 0.3f, 1e-5f);
    src->setLoop(true);
    frames(60);
    EXPECT_TRUE(src->isPlaying());
    // Sixty frames are one full length of the clip, so 0.3 s runs to 1.3 s and wraps back to 0.3
    // s.
    EXPECT_NEAR(src->time(), 0.3f, 1e-4f);
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.f);
    src->unPause();  // resuming a stopped source does not start it
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, VoicesAreMixedAndClipped) {
    src->setClip(clipOf(1, 20000));
    auto* other = node->addComponent<AudioSource>();
    other->setClip(clipOf(1, 20000));
    src->play();
    std::vector<int16_t> out(8);
    platform::Mixer::get().mix(out.data(), 4);
    EXPECT_EQ(out[0], 20000);
    other->play();
    platform::Mixer::get().mix(out.data(), 4);
    // 20000 + 20000 is 40000, which is held at the 16-bit maximum; plain 16-bit arithmetic would
    // wrap to -25536.
    EXPECT_EQ(out[0], 32767);
    other->setVolume(0.5f);
    src->stop();
    platform::Mixer::get().mix(out.data(), 4);
    EXPECT_EQ(out[0], 10000);
    // A destroyed source leaves the mix.
    other->destroy();
    platform::Mixer::get().mix(out.data(), 4);
    // The buffer still held 10000 from the call before, so the zero also shows that mix overwrites
    // its output when no voice plays.
    EXPECT_EQ(out[0], 0);
}
