#include "sdk/nubo_sdk_callback.h"

#include <cstdlib>

#include "platform/core/log.h"

using platform::Log;

void NuboSdkCallback::loginSucess(const std::string& uid, const std::string& sid, const std::string& param) {
    Log::warn("Test NuboSdkCallback loginSucess uid = " + uid + " sid = " + sid + " param = " + param);
}

void NuboSdkCallback::logout(const std::string& uid, const std::string& sid, const std::string& param) {
    Log::warn("Test NuboSdkCallback logout logout uid = " + uid + " sid = " + sid + " param = " + param);
}

void NuboSdkCallback::initPlugin(const std::string& json) { Log::warn("Test NuboSdkCallback initPlugin = " + json); }

void NuboSdkCallback::wxShare(const std::string& ok) { Log::info("wxShare: " + ok); }

void NuboSdkCallback::keyEventResponse(DeviceKey key, const std::string& eventId) {
    const std::string name(keyCodeName(key));
    Log::info("keyEventResponse : " + name + " eventId: " + eventId);
    switch (key) {
        case DeviceKey::Menu: Log::info("Menu key  Response : " + name + " eventId: " + eventId); break;
        case DeviceKey::Home: Log::info("Home key  Response : " + name + " eventId: " + eventId); break;
        case DeviceKey::Back: Log::info("back key  Response : " + name + " eventId: " + eventId); break;
    }
}

void NuboSdkCallback::QuitGame() {
    Log::info("NuboSdkCallback QuitGame");
    if (quitApplication) {
        quitApplication();
    } else {
        std::exit(0);
    }
}

void NuboSdkCallback::rewardAdClose(const std::string& json) { Log::info("rewardAdClose json = " + json); }
