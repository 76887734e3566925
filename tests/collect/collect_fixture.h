#pragma once
// The game headless (see tests/game/game_fixture.h) on a local clock the test
// controls, in a fixed time zone, with the menu's sign-in button and badge.
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/store/prefs.h"
#include "screens/menu.h"
#include "screens/sign_badge.h"
#include "tests/game/game_fixture.h"
#include "ui/btn.h"
#include "ui/pages.h"
#include "ui/popups.h"

namespace collect_test {

constexpr int64_t kHourMs = 3'600'000;
constexpr int64_t kDayMs = 24 * kHourMs;
constexpr int64_t kMay1st2024 = 1'714'521'600'000;  // 00:00 UTC
constexpr int kOpenFrames = 32;                     // a popup's 0.5 s rise, and a frame to spare

struct CollectTest : game_test::GameTest {
    platform::NodePtr menu;
    签到* badge = nullptr;

    void SetUp() override {
        generalArt = true;
        setenv("TZ", "UTC", 1);
        tzset();
        platform::Clock::setOverride(kMay1st2024 + 10 * kHourMs);
        start();
    }
    void TearDown() override {
        stop();
        platform::Clock::setOverride(std::nullopt);
    }

    // Quits and starts the game again on the same save, as a player would.
    void restart() {
        userStorage->flush();
        const std::string text = platform::Prefs::getString(Const::storageKey());
        stop();
        storedSave = text;
        start();
    }
    void advanceClock(int64_t ms) { platform::Clock::advance(ms); }

    // The menu, at once: its sign-in button opens the calendar, its badge shows
    // the dot while today's reward waits, and its collection button opens the
    // collection.
    void start() {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        Menu* page = main->pages->show<Menu>(Dir::None, 0.f);
        frames(1);
        menu = page->container;
        badge = page->签到.get();
    }
    void stop() {
        badge = nullptr;
        menu = nullptr;
        GameTest::TearDown();
    }

    Popups& popups() { return *main->popups; }
    template <class T>
    T& popup() {
        return *popups().getPopup<T>();
    }
    // Clicks a node of the top popup and lets the click take effect.
    void clickPopup(const std::string& path, int framesAfter = kOpenFrames) {
        click("container/popups/container2/" + path);
        frames(framesAfter);
    }
    std::string toastText() const { return toast->txt->text(); }
    bool toastShown() const { return toast->bg->activeSelf(); }
    bool dotShown() const { return badge->dot->activeSelf(); }
};

}  // namespace collect_test
