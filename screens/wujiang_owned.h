#pragma once
// Whether the player has recruited a general (its ID is in the save record's list).
#include <algorithm>
#include <cstdint>

#include "context/const.h"
#include "data/user_storage.h"

inline bool wujiangOwned(int32_t id) {
    if (!Const::userStorage) return false;
    const auto& owned = Const::userStorage->wujiangs;
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}
