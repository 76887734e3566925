/*
 * Drives one voice in the shared mixer: the playback calls take the mixer's lock, change or read
 * the voice's fields and return, and the sound follows when Mixer::mix next reads them. Mixer::add
 * and Mixer::remove lock the same non-recursive mutex themselves, so they must not be called while
 * a guard from locked() is held.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/mixer.h"

namespace platform {

AudioSource::AudioSource() : voice_(std::make_shared<Voice>()) { Mixer::get().add(voice_); }

AudioSource::~AudioSource() {
    // After onDestroy the voice held here was never added to the mixer, so this removal finds
    // nothing.
    if (voice_) Mixer::get().remove(voice_.get());
}

void AudioSource::onDestroy() {
    Mixer::get().remove(voice_.get());
    voice_ = std::make_shared<Voice>();  // a destroyed source keeps answering, silently
}

namespace {
// Every change of a voice happens under the mixer's lock: the device thread reads it.
std::unique_lock<std::mutex> locked() { return std::unique_lock<std::mutex>(Mixer::get().lock()); }
}  // namespace

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    const auto guard = locked();
    voice_->clip = std::move(clip);
    voice_->playing = false;
    voice_->paused = false;
    // mix() subtracts the position from the clip's length, so an old position kept for a shorter
    // clip would give a negative count.
    voice_->position = 0;
}
std::shared_ptr<const AudioClip> AudioSource::clip() const {
    const auto guard = locked();
    return voice_->clip;
}
void AudioSource::setLoop(bool loop) {
    const auto guard = locked();
    voice_->loop = loop;
}
bool AudioSource::loop() const {
    const auto guard = locked();
    return voice_->loop;
}
void AudioSource::setVolume(float volume) {
    const auto guard = locked();
    voice_->volume = volume;
}
void AudioSource::play() {
    const auto guard = locked();
    voice_->position = 0;
    voice_->paused = false;
    // Without a clip the source stays stopped.
    voice_->playing = voice_->clip != nullptr;
}
void AudioSource::stop() {
    const auto guard = locked();
    voice_->playing = false;
    voice_->paused = false;
    voice_->position = 0;
}
void AudioSource::pause() {
    const auto guard = locked();
    if (voice_->playing) voice_->paused = true;
}
void AudioSource::unPause() {
    const auto guard = locked();
    voice_->paused = false;
}
bool AudioSource::isPlaying() const {
    const auto guard = locked();
    return voice_->playing && !voice_->paused;
}
bool AudioSource::isPaused() const {
    const auto guard = locked();
    return voice_->playing && voice_->paused;
}
float AudioSource::time() const {
    const auto guard = locked();
    // Reads 0 again once a one-shot clip has ended, because the mixer rewinds it.
    return static_cast<float>(voice_->position) / static_cast<float>(AudioClip::kRate);
}

}  // namespace platform
