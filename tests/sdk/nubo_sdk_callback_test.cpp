/*
 * Checks what NuboSdkCallback does with the reports that reach it: a table pairs a call with the
 * exact log lines it must cause, and a second test watches the application's quit flag. The log
 * sink and the quit flag are both global, so the tests put them back after use.
 */
#include "sdk/nubo_sdk_callback.h"

#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/log.h"

using platform::Log;
using platform::LogLevel;

TEST(NuboSdkCallbackTest, EveryReportIsLogged) {
    using Lines = std::vector<std::pair<LogLevel, std::string>>;
    struct Case {
        const char* what;
        std::function<void(NuboSdkCallback&)> report;
        Lines lines;
    };
    const LogLevel W = LogLevel::Warning, I = LogLevel::Info;
    // A key report expects two lines in this order, the general one and then the key's own: Back
    // with event 7 gives two Info lines, both naming the key Escape.
    const Case cases[] = {
        {"login", [](NuboSdkCallback& c) { c.loginSucess("u", "s", "p"); },
         {{W, "Test NuboSdkCallback loginSucess uid = u sid = s param = p"}}},
        {"logout", [](NuboSdkCallback& c) { c.logout("u", "s", "p"); },
         {{W, "Test NuboSdkCallback logout logout uid = u sid = s param = p"}}},
        {"initPlugin", [](NuboSdkCallback& c) { c.initPlugin("{}"); }, {{W, "Test NuboSdkCallback initPlugin = {}"}}},
        {"share", [](NuboSdkCallback& c) { c.wxShare("ok"); }, {{I, "wxShare: ok"}}},
        {"back", [](NuboSdkCallback& c) { c.keyEventResponse(platform::Key::Back, "7"); },
         {{I, "keyEventResponse : Escape eventId: 7"}, {I, "back key  Response : Escape eventId: 7"}}},
        {"menu", [](NuboSdkCallback& c) { c.keyEventResponse(platform::Key::Menu, "8"); },
         {{I, "keyEventResponse : Menu eventId: 8"}, {I, "Menu key  Response : Menu eventId: 8"}}},
        {"home", [](NuboSdkCallback& c) { c.keyEventResponse(platform::Key::Home, "9"); },
         {{I, "keyEventResponse : Home eventId: 9"}, {I, "Home key  Response : Home eventId: 9"}}},
        {"reward", [](NuboSdkCallback& c) { c.rewardAdClose("{}"); }, {{I, "rewardAdClose json = {}"}}},
    };
    for (const Case& c : cases) {
        Lines lines;
        Log::setSink([&](LogLevel level, std::string_view m) { lines.emplace_back(level, std::string(m)); });
        NuboSdkCallback callback;
        c.report(callback);
        // The sink holds a reference to lines, which dies at the end of this pass, so it must be
        // taken off before then.
        Log::setSink(nullptr);
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST(NuboSdkCallbackTest, QuitGameAsksTheApplicationToQuit) {
    // Cleared first so that a request left by earlier code cannot make the check pass.
    platform::Application::clearQuit();
    NuboSdkCallback().QuitGame();
    EXPECT_TRUE(platform::Application::quitRequested());
    platform::Application::clearQuit();
}
