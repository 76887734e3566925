#include "framework/update_power.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "context/const.h"
#include "data/datas_manager.h"
#include "data/user_storage.h"

void updatePower() {
    // Summed wide and kept within the field's range, so that a table of absurd
    // powers gives the largest power rather than a wrapped, negative one.
    int64_t sum = 0;
    if (Const::userStorage) {
        const std::vector<int32_t>& owned = Const::userStorage->wujiangs;
        for (const auto& row : DatasManager::WujiangDatas)
            if (row && std::find(owned.begin(), owned.end(), row->ID) != owned.end()) sum += row->zhandouli;
    }
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    Const::power = static_cast<int32_t>(std::clamp(sum, lo, hi));
}
