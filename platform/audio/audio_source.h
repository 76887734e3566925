#pragma once
// A voice on a node: plays one clip from the start, stops, pauses, resumes and
// loops. Playing again while playing restarts the clip; a source never overlaps
// itself.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

namespace platform {

struct Voice;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    void setClip(std::shared_ptr<const AudioClip> clip);
    std::shared_ptr<const AudioClip> clip() const;
    void setLoop(bool loop);
    bool loop() const;
    void setVolume(float volume);

    // From the beginning of the clip, whatever the source was doing.
    void play();
    void stop();
    void pause();
    // Resumes a paused source where it was.
    void unPause();
    // True while the clip sounds (not while paused, not after it ended).
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip.
    float time() const;

protected:
    void onDestroy() override;

private:
    std::shared_ptr<Voice> voice_;
};

}  // namespace platform
