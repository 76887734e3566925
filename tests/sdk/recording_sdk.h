/*
 * Turns calls on the facade into texts in one list, in the order they were made, so a test can
 * compare the whole sequence at once. Some texts carry the arguments and others only the method's
 * name. No override calls back by itself: a test can play the host's answer by calling the stored
 * delegate.
 */
#pragma once
// A facade that records the requests made of it; login and rewarded video only
// store their callbacks, as a host that has not answered yet.
#include <string>
#include <vector>

#include "sdk/mirra_sdk.h"

struct RecordingSdk : MirraSdk {
    std::vector<std::string> requests;
    void note(const std::string& r) { requests.push_back(r); }

    void initClass(const std::string& name) override { note("initClass(" + name + ")"); }
    void initPlugin(const std::string& error) override { note("initPlugin(" + error + ")"); }
    // The delegate goes into the inherited field and stays uncalled; a second login replaces it.
    void login(LoginCallbackDelegate callback) override {
        myLoginCallbackDelegate = std::move(callback);
        note("login");
    }
    void logOut() override { note("logOut"); }
    // The eleven arguments are dropped: the text shows that the call was made, not with what.
    void delta(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
               const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
               const std::string&) override {
        note("delta");
    }
    void openUrl(const std::string&) override { note("openUrl"); }
    void share(const std::string&) override { note("share"); }
    void openCenter(const std::string&) override { note("openCenter"); }
    void exit(const std::string&) override { note("exit"); }
    void tongji(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
                const std::string&, const std::string&, const std::string&, const std::string&) override {
        note("tongji");
    }
    // The two memory queries answer 0 and leave no text, so asking for them does not disturb an
    // expected list.
    double getDeviceFreeMemory() override { return 0; }
    double getAppCurrectMemory() override { return 0; }
    void getKeyDownEventId(const std::string& type) override { note("getKeyDownEventId(" + type + ")"); }
    void showBannerAd(const std::string&) override { note("showBannerAd"); }
    void showInsertAd(const std::string&) override { note("showInsertAd"); }
    void showRewardAd(const std::string& json, MirraRewardAdCallbackDelegate callback) override {
        myMirraRewardAdCallbackDelegate = std::move(callback);
        note("showRewardAd(" + json + ")");
    }
    void initAd(const std::string& b, const std::string& i, const std::string& r) override {
        note("initAd(" + b + "," + i + "," + r + ")");
    }
};
