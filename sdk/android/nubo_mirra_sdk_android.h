#pragma once
// The facade on Android (and on the desktop run against a host on a JVM class
// path): every request becomes one call of the host plug-in's static method
// calledFromMirra(type, payload), the type as decimal text. Without the plug-in
// class every request is dropped; a login or rewarded video then never answers.
#include <memory>

#include "platform/host/jni/java_class.h"
#include "sdk/mirra_sdk.h"

class NuboMirraSdkAndroid : public MirraSdk {
public:
    static constexpr const char* pluginClassName = "com.nubo.mirra3d.lib.Mirra3dJavaPlugin";

    // The host's plug-in class; absent until initClass has found it.
    std::shared_ptr<platform::host::JavaClass> plugin;

    void initClass(const std::string& name) override;
    void initPlugin(const std::string& error) override;
    void login(LoginCallbackDelegate callback) override;
    void logOut() override;
    void delta(const std::string& orderId, const std::string& amount, const std::string& produceId,
               const std::string& produceName, const std::string& callbackUrl, const std::string& count,
               const std::string& serverId, const std::string& serverName, const std::string& userId,
               const std::string& userName, const std::string& signature) override;
    void openUrl(const std::string& url) override;
    void share(const std::string& content) override;
    void openCenter(const std::string& json) override;
    void exit(const std::string& json) override;
    void tongji(const std::string& gameId, const std::string& serviceId, const std::string& serviceName,
                const std::string& serviceIP, const std::string& roleId, const std::string& roleName,
                const std::string& roleLevel, const std::string& roleMoney, const std::string& enventId) override;
    double getDeviceFreeMemory() override;
    double getAppCurrectMemory() override;
    void getKeyDownEventId(const std::string& type) override;
    void showBannerAd(const std::string& json) override;
    void showInsertAd(const std::string& json) override;
    void showRewardAd(const std::string& json, MirraRewardAdCallbackDelegate callback) override;
    void initAd(const std::string& bannerId, const std::string& insertId, const std::string& rewardId) override;

private:
    void send(MirraSDKType type, const std::string& payload);
};
