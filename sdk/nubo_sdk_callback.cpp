/*
 * Writes each report to the log and keeps no state of its own. Login, logout and start-up reports
 * are logged as warnings, the others as information. QuitGame() is the one method that acts on the
 * game, by asking the application to quit.
 */
#include "sdk/nubo_sdk_callback.h"

#include "platform/core/application.h"
#include "platform/core/log.h"

using platform::Key;
using platform::Log;

std::string_view NuboSdkCallback::keyCodeName(Key key) {
    switch (key) {
        case Key::Back: return "Escape";
        case Key::Menu: return "Menu";
        case Key::Home: return "Home";
    }
    return "";
}

void NuboSdkCallback::loginSucess(const std::string& uid, const std::string& sid, const std::string& param) {
    Log::warn("Test NuboSdkCallback loginSucess uid = " + uid + " sid = " + sid + " param = " + param);
}

void NuboSdkCallback::logout(const std::string& uid, const std::string& sid, const std::string& param) {
    Log::warn("Test NuboSdkCallback logout logout uid = " + uid + " sid = " + sid + " param = " + param);
}

void NuboSdkCallback::initPlugin(const std::string& json) { Log::warn("Test NuboSdkCallback initPlugin = " + json); }

void NuboSdkCallback::wxShare(const std::string& ok) { Log::info("wxShare: " + ok); }

void NuboSdkCallback::keyEventResponse(Key key, const std::string& eventId) {
    // Copied into a std::string because a string_view cannot be joined to the texts below with +.
    const std::string name(keyCodeName(key));
    Log::info("keyEventResponse : " + name + " eventId: " + eventId);
    // Each key report gives two log lines, the general one above and one for its key: Menu with
    // event 5 logs "keyEventResponse : Menu eventId: 5" and then "Menu key  Response : Menu
    // eventId: 5".
    switch (key) {
        case Key::Menu: Log::info("Menu key  Response : " + name + " eventId: " + eventId); break;
        case Key::Home: Log::info("Home key  Response : " + name + " eventId: " + eventId); break;
        case Key::Back: Log::info("back key  Response : " + name + " eventId: " + eventId); break;
    }
}

void NuboSdkCallback::QuitGame() {
    Log::info("NuboSdkCallback QuitGame");
    platform::Application::quit();
}

void NuboSdkCallback::rewardAdClose(const std::string& json) { Log::info("rewardAdClose json = " + json); }
