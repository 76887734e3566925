#include "platform/audio/audio.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/audio/mixer.h"
#include "platform/core/frame.h"

// The browser's audio output: Web Audio, fed by our own mixer. Browsers start
// sound only from a user's gesture, so the audio context is made on the page's
// first touch, click or key, inside that event; until it runs the null device
// keeps time, 1/60 s of sound per frame, as on the desktop before its device
// opens. The gesture's own event reaches the game in the frame after it, when
// the context runs: the sound it starts is heard once, whole. The context
// pulls the mixer from a script processor on the page's thread.

namespace platform {
namespace {

constexpr const char* kStep = "audio";
constexpr int kFramesPerStep = AudioClip::kRate / 60;
// Frames the page asks for at once: 2048 at 44.1 kHz is 46 ms, which the
// page's thread can keep up with while the game's frame runs.
constexpr int kChunk = 2048;

bool gStarted = false;
bool gPaused = false;  // held by setPaused: the page is off the screen
int16_t gBuffer[kChunk * 2];

// clang-format off
EM_JS(void, sg_audio_listen, (int rate, int chunk), {
    var audio = Module["sgAudio"] = Module["sgAudio"] || {context: null, suspended: false};
    if (audio.listening) return;
    audio.listening = true;
    function startOnGesture() {
        if (audio.context) return;
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        try {
            var ctx = new Context({sampleRate: rate, latencyHint: "interactive"});
            var node = ctx.createScriptProcessor(chunk, 0, 2);
            node.onaudioprocess = function (e) {
                var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
                var n = left.length;
                var p = Module["_sg_audio_mix"](n) >> 1;
                var heap = HEAP16;
                for (var i = 0; i < n; ++i) {
                    left[i] = heap[p + 2 * i] / 32768;
                    right[i] = heap[p + 2 * i + 1] / 32768;
                }
            };
            node.connect(ctx.destination);
            audio.context = ctx;
            audio.node = node;
            if (audio.suspended) ctx.suspend();
            else if (ctx.state !== "running") ctx.resume();
        } catch (err) {
            console.warn("no audio output (" + err + "); sounds are silent");
        }
        ["pointerdown", "touchend", "keydown", "mousedown"].forEach(function (t) {
            window.removeEventListener(t, startOnGesture, true);
        });
    }
    ["pointerdown", "touchend", "keydown", "mousedown"].forEach(function (t) {
        window.addEventListener(t, startOnGesture, true);
    });
});

EM_JS(int, sg_audio_running, (), {
    var a = Module["sgAudio"];
    return a && a.context && a.context.state === "running" && !a.suspended ? 1 : 0;
});

EM_JS(void, sg_audio_suspend, (int on), {
    var a = Module["sgAudio"];
    if (!a) return;
    a.suspended = !!on;
    if (!a.context) return;
    if (on) a.context.suspend();
    else a.context.resume();
});

EM_JS(void, sg_audio_close, (), {
    var a = Module["sgAudio"];
    if (!a || !a.context) return;
    a.node.disconnect();
    a.context.close();
    a.context = null;
});
// clang-format on

// The null device's frame step, while no context runs.
void nullStep() {
    if (!sg_audio_running()) Mixer::get().mix(nullptr, kFramesPerStep);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int16_t* sg_audio_mix(int frames) {
    frames = std::clamp(frames, 0, kChunk);
    if (gStarted) Mixer::get().mix(gBuffer, frames);
    else std::fill(gBuffer, gBuffer + frames * 2, int16_t{0});
    return gBuffer;
}

void Audio::start(AudioOutput output) {
    stop();
    gStarted = true;
    if (output == AudioOutput::System) sg_audio_listen(AudioClip::kRate, kChunk);
    Frame::add(FramePhase::Late, kStep, nullStep);
}

void Audio::stop() {
    if (!gStarted) return;
    sg_audio_close();
    Frame::remove(kStep);
    gStarted = false;
}

bool Audio::started() { return gStarted; }
bool Audio::hasDevice() { return sg_audio_running() != 0; }

void Audio::setPaused(bool paused) {
    gPaused = paused;
    sg_audio_suspend(paused ? 1 : 0);
}

bool Audio::paused() { return gPaused; }

void Audio::setMasterVolume(float volume) {
    std::lock_guard<std::mutex> g(Mixer::get().lock());
    Mixer::get().masterVolume = std::clamp(volume, 0.f, 1.f);
}

}  // namespace platform
