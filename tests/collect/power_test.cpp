// The player's power: the sum of the owned generals' combat power.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "context/const.h"
#include "data/datas_manager.h"
#include "data/user_storage.h"
#include "framework/update_power.h"

namespace {

std::shared_ptr<WujiangData> general(int32_t id, int32_t zhandouli) {
    auto g = std::make_shared<WujiangData>();
    g->ID = id;
    g->Name = "将" + std::to_string(id);
    g->zhandouli = zhandouli;
    return g;
}

struct Power : ::testing::Test {
    UserStorage save;
    void SetUp() override { Const::userStorage = &save; }
    void TearDown() override {
        Const::userStorage = nullptr;
        Const::power = 0;
        DatasManager::WujiangDatas.clear();
    }
};

TEST_F(Power, SumsTheOwnedRowsOfTheTableOnce) {
    DatasManager::WujiangDatas = {general(1, 300), general(2, 1200), general(5, 45)};
    struct Case {
        std::vector<int32_t> owned;
        int32_t power;
    } cases[] = {
        {{}, 0},                    // a new player
        {{2}, 1200},
        {{5, 1}, 345},              // the list's order does not matter
        {{1, 1, 1}, 300},           // an ID listed twice counts once
        {{1, 99, -3}, 300},         // IDs the table does not have add nothing
        {{1, 2, 5}, 1545},
    };
    for (const Case& c : cases) {
        save.wujiangs = c.owned;
        Const::power = -1;
        updatePower();
        EXPECT_EQ(Const::power, c.power) << ::testing::PrintToString(c.owned);
    }
}

TEST_F(Power, AnAbsurdTableGivesTheLargestPowerNotAWrappedOne) {
    DatasManager::WujiangDatas = {general(1, INT_MAX), general(2, INT_MAX)};
    save.wujiangs = {1, 2};
    updatePower();
    EXPECT_EQ(Const::power, INT_MAX);
}

TEST_F(Power, NoSaveRecordMeansNoPower) {
    DatasManager::WujiangDatas = {general(1, 300)};
    Const::userStorage = nullptr;
    Const::power = 77;
    updatePower();
    EXPECT_EQ(Const::power, 0);
}

}  // namespace
