/*
 * Keeps the player's currencies, login day and guide marks on top of the persisted record, and
 * repairs them after a reset or the arrival of a newer copy. Both of those paths run the login-day
 * check and fix, and fix fills in the starting currencies through the fixItems of the derived
 * class. The setters end in setDirty, which leaves the writing to the base.
 */
#include "data/user_storage.h"

#include <algorithm>

#include "context/const.h"
#include "data/datas_manager.h"
#include "data/saturating.h"
#include "data/utils.h"
#include "platform/core/log.h"

int64_t UserStorage_::getItem(const std::string& name) const {
    if (!items) return 0;
    const int64_t* v = items->find(name);
    return v ? *v : 0;
}

void UserStorage_::setItem(const std::string& name, int64_t value) {
    if (!items) items.emplace();
    items->set(name, value);
    setDirty();
}

void UserStorage_::addItem(const std::string& name, int64_t d) { setItem(name, addSaturated(getItem(name), d)); }

int32_t UserStorage_::getCurrDate() { return static_cast<int32_t>(Utils::getServerSec("getCurrDate") / 86400); }

int32_t UserStorage_::更新登录日子() {
    const int32_t today = getCurrDate();
    // A clock that was set back gives a smaller day number, which counts as no change and does not
    // reopen the sign-in.
    if (最后登录日子 >= today) return 0;
    最后登录日子 = today;
    platform::Log::info("最后登录日子=" + std::to_string(最后登录日子) + "\n");
    已签到 = false;
    setDirty();
    return today;
}

void UserStorage_::fix() {
    if (!items) items.emplace();
    fixItems();
    if (!items->containsKey("视频券")) items->set("视频券", 0);
}

void UserStorage_::reset() {
    // Copies come first because the base reset moves fresh defaults over the persisted fields.
    const std::string keptA = A, keptOpenId = openId, keptNickname = nickname, keptHead = headImgURL;
    const int32_t keptGender = gender;
    const bool keptMusic = musicOn, keptSound = soundOn;
    Storage_::reset();
    A = keptA;
    openId = keptOpenId;
    nickname = keptNickname;
    headImgURL = keptHead;
    gender = keptGender;
    musicOn = keptMusic;
    soundOn = keptSound;
    // The day is 0 again here, so today counts as new; fix then rebuilds the emptied items.
    更新登录日子();
    fix();
}

void UserStorage_::update(const std::string& jsonCode) {
    const std::string keptA = A;
    Storage_::update(jsonCode);
    fix();
    A = keptA;
    更新登录日子();
}

bool UserStorage::isGuided(const std::string& key) const {
    if (Const::skipGuide) return true;
    return std::find(guides.begin(), guides.end(), key) != guides.end();
}

void UserStorage::setIsGuided(const std::string& key) {
    if (auto it = std::find(ignoreGuides.begin(), ignoreGuides.end(), key); it != ignoreGuides.end())
        ignoreGuides.erase(it);
    if (!isGuided(key)) guides.push_back(key);
    setDirty();
}

void UserStorage::saveGuide(int32_t) { setDirty(); }
void UserStorage::jumpGuide(int32_t) { setDirty(); }

int32_t UserStorage::更新登录日子() { return UserStorage_::更新登录日子(); }
void UserStorage::fix() { UserStorage_::fix(); }

void UserStorage::fixItems() {
    // Only a missing key gets the starting amount, so a balance spent down to 0 stays 0. The
    // dereference relies on fix having created items.
    if (!items->containsKey("积分")) items->set("积分", DatasManager::初始积分);
    if (!items->containsKey("金币")) items->set("金币", DatasManager::初始金币);
}
