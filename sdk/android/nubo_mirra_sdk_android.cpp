/*
 * Passes SDK requests to the host's Java class. initClass() finds that class and has to come
 * first: while `plugin` is null, send() drops requests and the memory queries return 0. Requests
 * with several values are packed into one JSON object by compactObject(); the others pass a single
 * text on unchanged. login() and showRewardAd() also store a callback for the answer.
 */
#include "sdk/android/nubo_mirra_sdk_android.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/log.h"

using platform::Log;

namespace {

// The value is a reference, so a Field must not outlive the string it was made from; the lists
// here last only for the call to compactObject().
struct Field {
    const char* name;
    const std::string& value;
};

// A compact JSON object of text fields, in the order given. Ill-formed UTF-8 in
// a value becomes U+FFFD, so the host always gets valid JSON.
std::string compactObject(std::initializer_list<Field> fields) {
    // The ordered type keeps the fields as inserted; the plain json type would sort them by name.
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (const Field& f : fields) o[f.name] = f.value;
    return o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// The enum's number itself goes out as text, so renumbering MirraSDKType changes what the host
// receives.
void NuboMirraSdkAndroid::send(MirraSDKType type, const std::string& payload) {
    if (!plugin) return;
    plugin->callVoid("calledFromMirra", {std::to_string(static_cast<int>(type)), payload});
}

// A failed lookup leaves `plugin` null and is logged here, because send() later drops requests
// without a word.
void NuboMirraSdkAndroid::initClass(const std::string& name) {
    Log::info("initClass = " + name);
    plugin = platform::host::JavaClass::find(pluginClassName);
    if (!plugin) {
        Log::warn(std::string("the host plug-in class ") + pluginClassName + " is not there: requests to the host are dropped");
        return;
    }
    plugin->callVoid("initPlugin", {name});
}

// Only logs the text it is given; the Java method of the same name is called from initClass().
void NuboMirraSdkAndroid::initPlugin(const std::string& error) { Log::warn(error); }

// The callback is stored before the request goes out, so that it is in place even if the answer
// comes before send() returns. A second login replaces the first one's callback.
void NuboMirraSdkAndroid::login(LoginCallbackDelegate callback) {
    myLoginCallbackDelegate = std::move(callback);
    send(MirraSDKType::LOGIN, "login");
}

void NuboMirraSdkAndroid::logOut() { send(MirraSDKType::LOGOUT, "logout"); }

void NuboMirraSdkAndroid::delta(const std::string& orderId, const std::string& amount, const std::string& produceId,
                                const std::string& produceName, const std::string& callbackUrl,
                                const std::string& count, const std::string& serverId, const std::string& serverName,
                                const std::string& userId, const std::string& userName, const std::string& signature) {
    // send() would drop the request as well; returning here saves building the JSON.
    if (!plugin) return;
    // Every value travels as a JSON string, amount and count included. The keys are what the host
    // sees, so they must keep their spelling even where it looks odd.
    send(MirraSDKType::PAY, compactObject({{"orderId", orderId},
                                           {"amount", amount},
                                           {"produceId", produceId},
                                           {"produceName", produceName},
                                           {"callbackUrl", callbackUrl},
                                           {"count", count},
                                           {"serverId", serverId},
                                           {"serverName", serverName},
                                           {"userId", userId},
                                           {"userName", userName},
                                           {"signature", signature}}));
}

void NuboMirraSdkAndroid::openUrl(const std::string& url) { send(MirraSDKType::OPENURL, url); }
void NuboMirraSdkAndroid::share(const std::string& content) { send(MirraSDKType::SHARE, content); }
void NuboMirraSdkAndroid::openCenter(const std::string& json) { send(MirraSDKType::OPENCENTER, json); }
void NuboMirraSdkAndroid::exit(const std::string& json) { send(MirraSDKType::EXIT, json); }

void NuboMirraSdkAndroid::tongji(const std::string& gameId, const std::string& serviceId,
                                 const std::string& serviceName, const std::string& serviceIP,
                                 const std::string& roleId, const std::string& roleName, const std::string& roleLevel,
                                 const std::string& roleMoney, const std::string& enventId) {
    if (!plugin) return;
    send(MirraSDKType::TONGJI, compactObject({{"gameId", gameId},
                                              {"serviceId", serviceId},
                                              {"serviceName", serviceName},
                                              {"serviceIP", serviceIP},
                                              {"roleId", roleId},
                                              {"roleName", roleName},
                                              {"roleLevel", roleLevel},
                                              {"roleMoney", roleMoney},
                                              {"enventId", enventId}}));
}

// The result is 0 both without the plug-in and when the call yields no value, so a caller should
// read 0 as unknown.
double NuboMirraSdkAndroid::getDeviceFreeMemory() {
    return plugin ? plugin->callDouble("GetFreeMemory").value_or(0) : 0;
}

double NuboMirraSdkAndroid::getAppCurrectMemory() {
    return plugin ? plugin->callDouble("GetAppCurrectMemory").value_or(0) : 0;
}

void NuboMirraSdkAndroid::getKeyDownEventId(const std::string& type) { send(MirraSDKType::KEYDOWN, type); }
void NuboMirraSdkAndroid::showBannerAd(const std::string& json) { send(MirraSDKType::SHOWBANNERAD, json); }
void NuboMirraSdkAndroid::showInsertAd(const std::string& json) { send(MirraSDKType::SHOWINSERTAD, json); }

// One callback is held at a time: a second request replaces the first one's, and an answer to
// either then reaches the newer callback.
void NuboMirraSdkAndroid::showRewardAd(const std::string& json, MirraRewardAdCallbackDelegate callback) {
    myMirraRewardAdCallbackDelegate = std::move(callback);
    send(MirraSDKType::SHOWREWARDAD, json);
}

void NuboMirraSdkAndroid::initAd(const std::string& bannerId, const std::string& insertId,
                                 const std::string& rewardId) {
    // As in delta(), this only spares the packing of a request that send() would drop.
    if (!plugin) return;
    send(MirraSDKType::INITAD, compactObject({{"bannerId", bannerId}, {"insertId", insertId}, {"rewardId", rewardId}}));
}
