#pragma once
// The game's listener of the host's reports: it logs them.
#include <functional>

#include "sdk/imirra_sdk_callback.h"

class NuboSdkCallback : public IMirraSdkCallback {
public:
    // Ends the application; the shell sets it to its orderly quit (which saves).
    // When unset the process exits at once.
    static inline std::function<void()> quitApplication;

    void loginSucess(const std::string& uid, const std::string& sid, const std::string& param) override;
    void logout(const std::string& uid, const std::string& sid, const std::string& param) override;
    void initPlugin(const std::string& json) override;
    void wxShare(const std::string& ok) override;
    void keyEventResponse(DeviceKey key, const std::string& eventId) override;

    void QuitGame();
    void rewardAdClose(const std::string& json);
};
