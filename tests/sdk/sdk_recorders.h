/*
 * Sends reports and callback answers into one Effects list owned by the test, so their order
 * relative to each other can be checked too. The listener and the returned lambdas only refer to
 * that list, which must outlive them.
 */
#pragma once
// What the bridge did, as one list of texts: the listener's reports and the
// answers of the stored callbacks.
#include <string>
#include <vector>

#include "sdk/imirra_sdk_callback.h"
#include "sdk/mirra_sdk.h"
#include "sdk/nubo_sdk_callback.h"

using Effects = std::vector<std::string>;

struct RecordingListener : IMirraSdkCallback {
    Effects& effects;
    explicit RecordingListener(Effects& e) : effects(e) {}
    void loginSucess(const std::string& uid, const std::string& sid, const std::string& param) override {
        effects.push_back("loginSucess(" + uid + "," + sid + "," + param + ")");
    }
    void logout(const std::string& uid, const std::string& sid, const std::string& param) override {
        effects.push_back("logout(" + uid + "," + sid + "," + param + ")");
    }
    void initPlugin(const std::string& json) override { effects.push_back("initPlugin(" + json + ")"); }
    void wxShare(const std::string& ok) override { effects.push_back("wxShare(" + ok + ")"); }
    void keyEventResponse(platform::Key key, const std::string& eventId) override {
        effects.push_back("key(" + std::string(NuboSdkCallback::keyCodeName(key)) + "," + eventId + ")");
    }
};

// The lambda keeps a reference to e, and so does any copy of it that an SDK object stores; an
// answer of {} is recorded as login({}).
inline MirraSdk::LoginCallbackDelegate recordLogin(Effects& e) {
    return [&e](const std::string& json) { e.push_back("login(" + json + ")"); };
}
inline MirraSdk::MirraRewardAdCallbackDelegate recordReward(Effects& e) {
    return [&e](const std::string& json) { e.push_back("reward(" + json + ")"); };
}
