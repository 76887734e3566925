#include "platform/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "platform/audio/mixer.h"
#include "platform/core/frame.h"
#include "platform/core/log.h"

namespace platform {
namespace {

constexpr const char* kStep = "audio";
// One engine frame of sound: 44,100 / 60 frames.
constexpr int kFramesPerStep = AudioClip::kRate / 60;

struct State {
    bool started = false;
    SDL_AudioDeviceID device = 0;  // set once the opener has finished
    // The system's device is opened on a helper thread: where no sound server
    // answers, the drivers take a tenth of a second to give up, and the window
    // need not wait for that. Until it is open the null device keeps time.
    std::thread opener;
    std::atomic<int> opened{0};  // 0 opening, 1 open, -1 none
    SDL_AudioDeviceID openedDevice = 0;
    bool playing = false;  // the open device has been started
    bool paused = false;   // held by setPaused
};
State& state() {
    static State s;
    return s;
}

void callback(void*, Uint8* stream, int len) {
    Mixer::get().mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

// Runs on the opener thread; its messages wait for the main thread.
SDL_AudioDeviceID openDevice(std::string& warning) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warning = std::string("no audio device (") + SDL_GetError() + "); sounds are silent\n";
        return 0;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = AudioClip::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        warning = std::string("no audio device (") + SDL_GetError() + "); sounds are silent\n";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}

std::string openerWarning;

// Waits for the opener and takes over what it opened, if anything.
void finishOpening() {
    State& st = state();
    st.opener.join();
    if (!openerWarning.empty()) Log::warn(openerWarning);
    if (st.opened.load(std::memory_order_acquire) > 0) st.device = st.openedDevice;
}

// The null device's frame step; hands over to the system's device once it is open.
void nullStep() {
    State& st = state();
    if (!st.playing && st.opener.joinable() && st.opened.load(std::memory_order_acquire) != 0) {
        finishOpening();
        if (st.device) {
            SDL_PauseAudioDevice(st.device, st.paused ? 1 : 0);
            st.playing = true;
        }
    }
    if (!st.playing) Mixer::get().mix(nullptr, kFramesPerStep);
}

}  // namespace

void Audio::start(AudioOutput output) {
    stop();
    State& st = state();
    st.started = true;
    st.playing = false;
    st.opened = 0;
    openerWarning.clear();
    if (output == AudioOutput::System)
        st.opener = std::thread([] {
            State& s = state();
            s.openedDevice = openDevice(openerWarning);
            s.opened.store(s.openedDevice ? 1 : -1, std::memory_order_release);
            // SDL keeps its error texts per thread; a thread it did not start
            // has to let go of them itself.
            SDL_TLSCleanup();
        });
    Frame::add(FramePhase::Late, kStep, nullStep);
}

void Audio::stop() {
    State& st = state();
    if (!st.started) return;
    if (st.opener.joinable()) finishOpening();
    if (st.device) {
        SDL_CloseAudioDevice(st.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        st.device = 0;
    }
    st.openedDevice = 0;
    st.playing = false;
    st.paused = false;
    Frame::remove(kStep);
    st.started = false;
}

void Audio::setPaused(bool paused) {
    State& st = state();
    st.paused = paused;
    if (st.playing && st.device) SDL_PauseAudioDevice(st.device, paused ? 1 : 0);
}

bool Audio::paused() { return state().paused; }

bool Audio::started() { return state().started; }
bool Audio::hasDevice() { return state().device != 0; }

void Audio::setMasterVolume(float volume) {
    std::lock_guard<std::mutex> g(Mixer::get().lock());
    Mixer::get().masterVolume = std::clamp(volume, 0.f, 1.f);
}

}  // namespace platform
