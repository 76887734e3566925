#pragma once
// The game's listener of the host's reports: it logs them.
#include <string_view>

#include "sdk/imirra_sdk_callback.h"

class NuboSdkCallback : public IMirraSdkCallback {
public:
    // The key's name in the log lines: "Escape", "Menu" or "Home".
    static std::string_view keyCodeName(platform::Key key);

    void loginSucess(const std::string& uid, const std::string& sid, const std::string& param) override;
    void logout(const std::string& uid, const std::string& sid, const std::string& param) override;
    void initPlugin(const std::string& json) override;
    void wxShare(const std::string& ok) override;
    void keyEventResponse(platform::Key key, const std::string& eventId) override;

    // Ends the application the orderly way (the game saves before it exits).
    void QuitGame();
    void rewardAdClose(const std::string& json);
};
