#pragma once
// The listener of the host's reports that have no waiting callback.
#include <string>

#include "platform/input/keys.h"

class IMirraSdkCallback {
public:
    virtual ~IMirraSdkCallback() = default;
    virtual void loginSucess(const std::string& uid, const std::string& sid, const std::string& param) = 0;
    virtual void logout(const std::string& uid, const std::string& sid, const std::string& param) = 0;
    virtual void initPlugin(const std::string& json) = 0;
    virtual void wxShare(const std::string& ok) = 0;
    // key: the device key the host reports (back, menu or home).
    virtual void keyEventResponse(platform::Key key, const std::string& eventId) = 0;
};
