// The calendar and the collection as a player sees them, drawn in a real window
// on a private X server over the menu: the pictures are checked for the marks
// that matter and left in <build>/collect for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/moneys.h"
#include "data/datas_manager.h"
#include "screens/collect.h"
#include "screens/sign.h"
#include "screens/wujiang_details.h"
#include "tests/collect/collect_fixture.h"
#include "tests/support/window_test.h"

namespace collect_test {
namespace {

using Picture = test_support::WindowPicture;

struct Screens : test_support::InWindow<CollectTest> {
    void SetUp() override {
        InWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        main->moneys->show();
    }
    platform::EngineOptions options() override { return windowed(CollectTest::options()); }
    // Draws a few frames and keeps the picture.
    Picture shot(const std::string& name) {
        frames(2);
        return shotAt(std::filesystem::current_path() / "collect" / (name + ".png"));
    }
    void open(const char* popup) {
        popups().show(popup, 0.5f);
        frames(kOpenFrames);
    }
};

TEST_F(Screens, TheCalendarBeforeAndAfterACollection) {
    userStorage->签到次数 = 2;
    open("Sign");
    // The stamp's ring crosses the card left of its picture: red there on a
    // collected day (day 1 centres at 113, 444 on the design canvas), parchment
    // on the waiting day 3 (389, 444).
    auto ring = [](const Picture& p, int cx, int cy) { return p.redShare(cx - 50, cy - 12, cx - 38, cy + 12); };
    const Picture before = shot("sign_before");
    ASSERT_TRUE(before.px);
    EXPECT_GT(ring(before, 113, 444), 0.2f);
    EXPECT_LT(ring(before, 389, 444), 0.02f);

    clickPopup("Sign/items/item2");
    shot("sign_collect");
    clickPopup("SignLingqu/lingqu", 20);
    main->moneys->landAll();  // the coins arrive at once: the picture shows the new balance
    const Picture after = shot("sign_after");
    EXPECT_GT(ring(after, 389, 444), 0.2f) << "day 3 is stamped";
    EXPECT_LT(ring(after, 527, 444), 0.02f) << "day 4 is not";
}

TEST_F(Screens, TheCollectionWithSeveralRecruitedGeneralsAndTheirDetails) {
    userStorage->wujiangs = {1, 4, 7, 6, 10, 13, 14, 19, 26, 37};
    userStorage->setItem("积分", 5200);
    main->moneys->set();
    open("Collect");
    shot("collect");
    popups().show("WujiangDetails", 0.5f);
    popup<WujiangDetails>().set(DatasManager::WujiangDatas[6]);  // 诸葛亮, recruited
    frames(kOpenFrames);
    shot("details_recruited");
    popups().hide("WujiangDetails", 0.3f);
    frames(30);
    popups().show("WujiangDetails", 0.5f);
    popup<WujiangDetails>().set(DatasManager::WujiangDatas[4]);  // 司马懿, not recruited
    frames(kOpenFrames);
    shot("details_unrecruited");
}

}  // namespace
}  // namespace collect_test
