#include "platform/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "platform/audio/mixer.h"
#include "platform/core/frame.h"
#include "platform/core/log.h"
#include "platform/res/assets_dir.h"
#include "platform/res/file_bytes.h"

namespace platform {
namespace {

constexpr const char* kStep = "audio";
// One engine frame of sound: 44,100 / 60 frames.
constexpr int kFramesPerStep = AudioClip::kRate / 60;

struct State {
    bool started = false;
    SDL_AudioDeviceID device = 0;
};
State& state() {
    static State s;
    return s;
}

void callback(void*, Uint8* stream, int len) {
    Mixer::get().mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warn(std::string("no audio device (") + SDL_GetError() + "); sounds are silent\n");
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = AudioClip::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    state().device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!state().device) {
        Log::warn(std::string("no audio device (") + SDL_GetError() + "); sounds are silent\n");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(state().device, 0);
    return true;
}

}  // namespace

void Audio::start(AudioOutput output) {
    stop();
    state().started = true;
    if (output == AudioOutput::System && openDevice()) return;
    Frame::add(FramePhase::Late, kStep, [] { Mixer::get().mix(nullptr, kFramesPerStep); });
}

void Audio::stop() {
    if (!state().started) return;
    if (state().device) {
        SDL_CloseAudioDevice(state().device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state().device = 0;
    }
    Frame::remove(kStep);
    state().started = false;
}

bool Audio::started() { return state().started; }
bool Audio::hasDevice() { return state().device != 0; }

void Audio::setMasterVolume(float volume) {
    std::lock_guard<std::mutex> g(Mixer::get().lock());
    Mixer::get().masterVolume = std::clamp(volume, 0.f, 1.f);
}

std::vector<std::shared_ptr<AudioClip>> Audio::loadClips(std::string_view folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(AssetsDir::folder(folder), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".wav") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    std::vector<std::shared_ptr<AudioClip>> out;
    for (const fs::path& p : files) {
        std::vector<uint8_t> bytes;
        std::string error;
        auto clip = readFileBytes(p, bytes) ? decodeWav(bytes.data(), bytes.size(), p.stem().string(), &error)
                                            : nullptr;
        if (!clip && error.empty()) error = "cannot read the file";
        if (clip) out.push_back(std::move(clip));
        else Log::error(std::string(folder) + "/" + p.filename().string() + ": " + error + "\n");
    }
    return out;
}

}  // namespace platform
