#pragma once
// The facade of a run without a host: requests do nothing, except that a login
// and a rewarded video are answered at once ("111" and "222"), so the game
// leaves its loading page and every rewarded video pays.
#include "sdk/mirra_sdk.h"

class NuboMirraSdkNull : public MirraSdk {
public:
    void initClass(const std::string&) override {}
    void initPlugin(const std::string&) override {}
    void login(LoginCallbackDelegate callback) override;
    void logOut() override {}
    void delta(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
               const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
               const std::string&) override {}
    void openUrl(const std::string&) override {}
    void share(const std::string&) override {}
    void openCenter(const std::string&) override {}
    void exit(const std::string&) override {}
    void tongji(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
                const std::string&, const std::string&, const std::string&, const std::string&) override {}
    double getDeviceFreeMemory() override { return 0; }
    double getAppCurrectMemory() override { return 0; }
    void getKeyDownEventId(const std::string&) override {}
    void showBannerAd(const std::string&) override {}
    void showInsertAd(const std::string&) override {}
    void showRewardAd(const std::string& json, MirraRewardAdCallbackDelegate callback) override;
    void initAd(const std::string&, const std::string&, const std::string&) override {}
};
