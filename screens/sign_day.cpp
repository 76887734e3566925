/*
 * Detects a new sign-in day and passes it on to the badges and the calendar.
 */
#include "screens/sign_day.h"

#include <memory>

#include "context/const.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "framework/updater.h"
#include "screens/sign_badge.h"
#include "screens/sign.h"
#include "ui/popups.h"

namespace sign_day {

namespace {
constexpr int kFramesPerCheck = 60;
}

bool check() {
    if (!Const::userStorage || Const::userStorage->更新登录日子() == 0) return false;
    // Each badge's refresh calls check again; that nested call ends at once when 更新登录日子 returns 0.
    签到::refreshAll();
    if (Const::main && Const::main->popups && Const::main->popups->s.containsKey(Sign::staticType().fullName))
        Const::main->popups->getPopup<Sign>()->refresh();
    return true;
}

void watch(const platform::NodePtr& node) {
    auto* updater = node->addComponent<Updater>();
    // Shared, so that copies of the callback advance one counter; each watched node has its own.
    auto frames = std::make_shared<int>(0);
    updater->onUpdate = [frames] {
        if (++*frames < kFramesPerCheck) return;
        *frames = 0;
        check();
    };
}

}  // namespace sign_day
