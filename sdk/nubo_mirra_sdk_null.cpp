#include "sdk/nubo_mirra_sdk_null.h"

#include <utility>

void NuboMirraSdkNull::login(LoginCallbackDelegate callback) {
    myLoginCallbackDelegate = std::move(callback);
    // A copy runs: the callback may ask again and so replace the stored one.
    if (LoginCallbackDelegate answer = myLoginCallbackDelegate) answer("111");
}

void NuboMirraSdkNull::showRewardAd(const std::string&, MirraRewardAdCallbackDelegate callback) {
    myMirraRewardAdCallbackDelegate = std::move(callback);
    if (MirraRewardAdCallbackDelegate answer = myMirraRewardAdCallbackDelegate) answer("222");
}
