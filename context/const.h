#pragma once
// The global context: static fields only. Holds the logical screen sizes, the
// game's singletons (set at start-up, never torn down while the game runs) and
// the game-wide constants. It knows the singletons' classes by name only and
// includes nothing but the standard library, so that every game folder, the
// lowest included, may reach it.
#include <cstdint>
#include <string>

class Toast;
class Main;
class Game;
class D3;
class Delays;
class EnterFrames;
class Tweens;
class Gongshis;
class UserStorage;
class NuboMirraSdkBehavior;

class Const {
public:
    // Logical sizes (canvas units).
    static inline int32_t wid0 = 640;
    static inline int32_t hei0 = 1136;
    static inline int32_t maxWid = 640;
    static inline int32_t maxHei = 1422;
    static inline int32_t saveWid = 640;
    static inline int32_t saveHei = 1280;
    static inline int32_t swid = 0;
    static inline int32_t shei = 0;
    static inline int32_t canvasWid = 0;
    static inline int32_t canvasHei = 0;
    static inline int32_t wid = 0;
    static inline int32_t hei = 0;
    static inline bool skipGuide = false;

    // Singletons, owned by Main.
    static inline Toast* toast = nullptr;
    static inline Main* main = nullptr;
    static inline Game* game = nullptr;
    static inline D3* d3 = nullptr;
    static inline Delays* delays = nullptr;
    static inline EnterFrames* enterFrames = nullptr;
    static inline Tweens* tweens = nullptr;
    static inline Gongshis* gongshis = nullptr;
    static inline UserStorage* userStorage = nullptr;
    static inline NuboMirraSdkBehavior* sdk = nullptr;

    // The player's total power: the sum of the power of every owned general
    // (updatePower(), framework/update_power.h).
    static inline int32_t power = 0;

    static constexpr const char* gameName = "vemo";
    static constexpr int64_t storageTime = 20220304184848;
    static constexpr int32_t 上场角色数 = 6;
    static constexpr int32_t layer_Default = 0;
    static constexpr int32_t layer_Role = 3;
    static constexpr int32_t layer_UI = 5;

    // The key of the player's save record: gameName + "_UserStorage" + storageTime.
    static std::string storageKey() { return std::string(gameName) + "_UserStorage" + std::to_string(storageTime); }

    // Restores every field to its initial value (a new game in the same process).
    static void reset();
};
