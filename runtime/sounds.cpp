/*
 * Turns clip names into playing voices. add fills the clip table; play makes a voice for a name on
 * first use, keeps it in sources and starts it. playFX and playMusic go through play after
 * checking the player's setting and that the clip exists. Three names track the music: the current
 * one, the one held back while music is off, and the paused one.
 */
#include "runtime/sounds.h"

#include "context/const.h"
#include "data/user_storage.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "runtime/delays.h"

using platform::Log;

namespace {

// The "Sounds" node, made again if a scene reset took it away.
const platform::NodePtr& soundsNode() {
    if (!platform::alive(Sounds::container)) {
        Sounds::container = platform::Node::create("Sounds");
        platform::Scene::current().addRoot(Sounds::container);
        Sounds::sources.clear();
    }
    return Sounds::container;
}

// Null both for a name without a voice and for a voice whose component was destroyed; play then
// makes a new one and replaces the entry.
platform::AudioSource* sourceOf(const std::string& name) {
    auto* s = Sounds::sources.find(name);
    return s && !(*s)->destroyed() ? s->get() : nullptr;
}

}  // namespace

bool Sounds::musicOn() { return !Const::userStorage || Const::userStorage->musicOn; }
bool Sounds::soundOn() { return !Const::userStorage || Const::userStorage->soundOn; }

void Sounds::add(const std::vector<std::shared_ptr<platform::AudioClip>>& _clips) {
    for (const auto& c : _clips)
        if (c) {
            clips.set(c->name, c);
            // A voice made for an earlier clip of this name plays the new one.
            if (auto* src = sourceOf(c->name)) src->setClip(c);
        }
    // Runs after the loop, so that a remembered track whose clip is in this batch can be found.
    updateMusic();
}

platform::AudioSource* Sounds::play(const std::string& name) {
    platform::AudioSource* src = sourceOf(name);
    if (!src) {
        // soundsNode may empty sources, so it has to run before the new voice is entered.
        auto* made = soundsNode()->addComponent<platform::AudioSource>();
        made->setClip(clips.at(name));
        sources.set(name, std::static_pointer_cast<platform::AudioSource>(made->shared_from_this()));
        src = made;
    }
    src->play();
    return src;
}

// `complete` is also dropped when sound is off, when the name is empty or unknown, and when
// Const::delays is null.
void Sounds::playFX(const std::string& name, std::function<void()> complete, int32_t limitMs) {
    if (!soundOn() || name.empty()) return;
    const auto* clip = clips.find(name);
    if (!clip) {
        Log::error("木有音效：" + name + "\n");
        return;
    }
    if (limitMs > 0) {
        // Ticks of 100 ns, the limit's product taken in 64 bits so that any limit
        // works. A clock set back counts as time passed, never as a reason to stay
        // silent.
        const int64_t now = platform::Clock::nowMs() * 10000;
        int64_t last = 0;
        lastPlayTimes.tryGetValue(name, last);
        const int64_t elapsed = now - last;
        if (elapsed >= 0 && elapsed < static_cast<int64_t>(limitMs) * 10000) return;
        // Refused calls leave this mark alone and so do not lengthen the silence: with a limit of
        // 50, calls at 1000, 1030 and 1060 ms play at 1000 and 1060.
        lastPlayTimes.set(name, now);
    }
    const float length = (*clip)->length();
    play(name);
    // Timed by the clip's length, not by the voice: a restart or stop does not withdraw it.
    if (complete && Const::delays) Const::delays->delay(std::move(complete), length);
}

void Sounds::playMusic(const std::string& name, bool /*loop: music always loops*/) {
    // The current track is not restarted. An empty name ends the music: stopMusic runs and nothing
    // is started.
    if (name == currMusicName) return;
    stopMusic();
    if (musicOn()) {
        currMusicName = name;
        if (name.empty()) return;  // nothing to start
        if (clips.containsKey(name)) play(name)->setLoop(true);
        else Log::error("木有音乐：" + name + "\n");
    } else {
        muteMusicName = name;
    }
}

void Sounds::stopMusic() {
    if (currMusicName.empty()) return;
    stop(currMusicName);
    currMusicName.clear();
}

void Sounds::pauseMusic() {
    if (currMusicName.empty()) return;
    // currMusicName stays set during the pause, so playMusic with the same name does nothing;
    // resumeMusic continues the track.
    pausedMusicName = currMusicName;
    pause(currMusicName);
}

void Sounds::resumeMusic() {
    if (pausedMusicName.empty()) return;
    resume(pausedMusicName);
    pausedMusicName.clear();
}

void Sounds::updateMusic() {
    if (musicOn()) {
        // With no track remembered there is nothing to start; what plays goes on.
        if (!muteMusicName.empty()) playMusic(muteMusicName);
    } else {
        muteMusicName = currMusicName;
        stopMusic();
    }
}

void Sounds::stop(const std::string& name) {
    if (auto* s = sourceOf(name)) s->stop();
    else Log::error("stop 木有 " + name + "\n");
}

void Sounds::pause(const std::string& name) {
    if (auto* s = sourceOf(name)) s->pause();
    else Log::error("pause 木有 " + name + "\n");
}

void Sounds::resume(const std::string& name) {
    if (auto* s = sourceOf(name)) s->unPause();
    else Log::error("resume 木有 " + name + "\n");
}

void Sounds::reset() {
    if (platform::alive(container)) container->destroy();
    container = nullptr;
    sources.clear();
    clips.clear();
    lastPlayTimes.clear();
    currMusicName.clear();
    muteMusicName.clear();
    pausedMusicName.clear();
}
