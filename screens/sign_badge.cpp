/*
 * Keeps a list of the living badges, so that sign_day::check can refresh them without knowing the
 * menu.
 */
#include "screens/sign_badge.h"

#include <algorithm>

#include "context/const.h"
#include "data/user_storage.h"
#include "screens/sign_day.h"
#include "ui/ui_nodes.h"

签到::签到(const platform::NodePtr& button) {
    dot = ui_nodes::required(button, "dot");
    all().push_back(this);
    sign_day::watch(button);
}

签到::~签到() {
    auto& a = all();
    // Without this, refreshAll would call a destroyed badge.
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

std::vector<签到*>& 签到::all() {
    static std::vector<签到*> badges;
    return badges;
}

void 签到::refresh() {
    sign_day::check();
    dot->setActive(Const::userStorage && !Const::userStorage->已签到);
}

void 签到::refreshAll() {
    // Walks a copy, so a change to the list during a refresh cannot upset the loop.
    for (签到* b : std::vector<签到*>(all())) b->refresh();
}
