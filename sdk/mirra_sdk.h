#pragma once
// MirraSdk: everything the game asks of the host application (login, adverts,
// sharing, payment, analytics) goes through this facade. Its variants are
// NuboMirraSdkAndroid, which forwards each request to the host's Java plug-in,
// and NuboMirraSdkNull, for runs without a host. The host's answers come back
// as messages to NuboMirraSdkBehavior, which calls the stored callbacks.
#include <functional>
#include <string>

// The codes of the requests to the host and of its messages back.
enum class MirraSDKType : int {
    LOGIN = 0,
    LOGOUT = 1,
    PAY = 2,
    OPENURL = 3,
    SHARE = 4,
    OPENCENTER = 5,
    EXIT = 6,
    TONGJI = 7,
    KEYDOWN = 8,
    INITAD = 9,
    SHOWBANNERAD = 10,
    SHOWINSERTAD = 11,
    SHOWREWARDAD = 12,
};

class MirraSdk {
public:
    using LoginCallbackDelegate = std::function<void(const std::string& json)>;
    using MirraRewardAdCallbackDelegate = std::function<void(const std::string& json)>;

    virtual ~MirraSdk() = default;

    // Finds the host's plug-in and tells it the scene object its messages go to.
    virtual void initClass(const std::string& name) = 0;
    virtual void initPlugin(const std::string& error) = 0;
    // Asks the host to log the player in; the callback gets the host's answer.
    virtual void login(LoginCallbackDelegate callback) = 0;
    virtual void logOut() = 0;
    // A payment request.
    virtual void delta(const std::string& orderId, const std::string& amount, const std::string& produceId,
                       const std::string& produceName, const std::string& callbackUrl, const std::string& count,
                       const std::string& serverId, const std::string& serverName, const std::string& userId,
                       const std::string& userName, const std::string& signature) = 0;
    virtual void openUrl(const std::string& url) = 0;
    virtual void share(const std::string& content) = 0;
    virtual void openCenter(const std::string& json) = 0;
    virtual void exit(const std::string& json) = 0;
    // An analytics event.
    virtual void tongji(const std::string& gameId, const std::string& serviceId, const std::string& serviceName,
                        const std::string& serviceIP, const std::string& roleId, const std::string& roleName,
                        const std::string& roleLevel, const std::string& roleMoney, const std::string& enventId) = 0;
    virtual double getDeviceFreeMemory() = 0;
    virtual double getAppCurrectMemory() = 0;
    // Tells the host a device key went down: "0" back, "1" menu, "2" home.
    virtual void getKeyDownEventId(const std::string& type) = 0;
    virtual void showBannerAd(const std::string& json) = 0;
    virtual void showInsertAd(const std::string& json) = 0;
    // Asks the host for a rewarded video; the callback gets the host's answer.
    virtual void showRewardAd(const std::string& json, MirraRewardAdCallbackDelegate callback) = 0;
    // Hands the host the advert units of this build.
    virtual void initAd(const std::string& bannerId, const std::string& insertId, const std::string& rewardId) = 0;

    // The callbacks waiting for the host's answers: the last one of each kind.
    // They stay stored after an answer, so a second answer calls them again.
    LoginCallbackDelegate myLoginCallbackDelegate;
    MirraRewardAdCallbackDelegate myMirraRewardAdCallbackDelegate;
};

// A rewarded-video listener and an advert's life cycle, as the host's plug-in
// interface knows them; the game itself implements neither.
class MirraRewardAdCallback {
public:
    virtual ~MirraRewardAdCallback() = default;
    virtual void rewardAdClose(const std::string& json) = 0;
};

class Ad {
public:
    virtual ~Ad() = default;
    virtual void onLoad() = 0;
    virtual void offLoad() = 0;
    virtual void onError(const std::string& err) = 0;
    virtual void offError(const std::string& err) = 0;
    virtual void destroy() = 0;
};
