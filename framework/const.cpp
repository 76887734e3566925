/*
 * Resets the shared global state to its starting values and charges item costs against the save
 * record.
 */
#include "framework/const.h"

#include "board/moneys.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "ui/toast.h"

// Pointers are only cleared, not deleted: Main keeps ownership of the services it registers here.
void Const::reset() {
    wid0 = 640;
    hei0 = 1136;
    maxWid = 640;
    maxHei = 1422;
    saveWid = 640;
    saveHei = 1280;
    swid = shei = canvasWid = canvasHei = wid = hei = 0;
    skipGuide = false;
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

void Const::confirmCost(const std::string& itemName, int32_t itemNum, const std::function<void(bool)>& callback) {
    bool spent = false;
    // Holding exactly the cost is enough; a missing save record counts as unable to pay.
    if (!userStorage || userStorage->getItem(itemName) < itemNum) {
        if (toast) toast->show(itemName + "不足！");
    } else {
        main->moneys->costMoney(itemName, itemNum);
        spent = true;
    }
    if (callback) callback(spent);
}
