/*
 * Rewrites the static context with the header's initial values, so both lists must change
 * together.
 */
#include "context/const.h"

void Const::reset() {
    wid0 = 640;
    hei0 = 1136;
    maxWid = 640;
    maxHei = 1422;
    saveWid = 640;
    saveHei = 1280;
    swid = shei = canvasWid = canvasHei = wid = hei = 0;
    skipGuide = false;
    // Only forgotten, not deleted: Main owns them.
    toast = nullptr;
    main = nullptr;
    game = nullptr;
    d3 = nullptr;
    delays = nullptr;
    enterFrames = nullptr;
    tweens = nullptr;
    gongshis = nullptr;
    userStorage = nullptr;
    sdk = nullptr;
    power = 0;
}
