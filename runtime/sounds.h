#pragma once
// Sounds: sound effects and background music by clip name, obeying the player's
// settings musicOn and soundOn of the save record (read at every call). Each clip name has one
// voice: playing a name that is still sounding restarts it. One music track
// loops at a time and is remembered while music is switched off.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/dict.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/node.h"

class Sounds {
public:
    // The node "Sounds" that carries the voices, made at first use.
    static inline platform::NodePtr container;
    static inline Dict<std::string, std::shared_ptr<platform::AudioSource>> sources;
    static inline Dict<std::string, std::shared_ptr<const platform::AudioClip>> clips;
    // 100-nanosecond ticks of the last play of an effect that had a repeat limit.
    static inline Dict<std::string, int64_t> lastPlayTimes;
    // Music names; empty means none.
    static inline std::string currMusicName, muteMusicName, pausedMusicName;

    // The player's settings musicOn and soundOn of the save record (Const::userStorage),
    // read at every call; both on while there is no save record.
    static bool musicOn();
    static bool soundOn();

    // Registers clips under their own names (a later one replaces an earlier one),
    // then applies the music setting.
    static void add(const std::vector<std::shared_ptr<platform::AudioClip>>& _clips);
    // Plays an effect. `complete` runs on Const::delays after the clip's length.
    // With a positive repeat limit the effect is not played again within that
    // many milliseconds of its last limited play (and `complete` is not called).
    static void playFX(const std::string& name, std::function<void()> complete = nullptr,
                       int32_t 短期内不重复播放限制毫秒数 = 0);
    // Switches the background music to `name`; music always loops.
    static void playMusic(const std::string& name, bool loop = true);
    static void stopMusic();
    static void pauseMusic();
    static void resumeMusic();
    // Applies a change of the music setting.
    static void updateMusic();

    static platform::AudioSource* play(const std::string& name);
    static void stop(const std::string& name);
    static void pause(const std::string& name);
    static void resume(const std::string& name);

    // Forgets every clip, voice and name (tests).
    static void reset();
};
