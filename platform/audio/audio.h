#pragma once
// The audio output: the system's device through SDL, or the null device, which
// plays nothing but consumes sound at the device's pace, 1/60 s of it per engine
// frame, so that voices start, end and loop exactly as they would with a device.
// Headless runs and tests use the null device; a machine without a usable audio
// device falls back to it with a warning. The system's device opens beside the
// first frames, which the null device times meanwhile.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace platform {

enum class AudioOutput { Null, System };

class Audio {
public:
    static void start(AudioOutput output);
    static void stop();
    static bool started();
    // True when sound really reaches a device (from the frame after it opened).
    static bool hasDevice();
    static void setMasterVolume(float volume);
    // Stops the device's sound while the game is off the screen (a hidden page
    // or window) and starts it again.
    static void setSuspended(bool suspended);

    // Every clip ("*.wav") of a resource folder, named after its file; broken files
    // are reported in the log and left out.
    static std::vector<std::shared_ptr<AudioClip>> loadClips(std::string_view folder);
};

}  // namespace platform
