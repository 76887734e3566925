#pragma once
// The behaviour on the scene object "Sdk": it owns the facade of the host SDK,
// takes the host's messages (callFormDevice, initPlugin), answers the waiting
// login and rewarded-video callbacks, tells the listener the rest, and reports
// the device's back, menu and home keys to the host every frame.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/host_messages.h"
#include "platform/scene/component.h"
#include "sdk/imirra_sdk_callback.h"
#include "sdk/mirra_sdk.h"

class NuboMirraSdkBehavior : public platform::Behaviour, public platform::host::HostMessageReceiver {
public:
    // With the facade of this run (SdkVariant::create).
    NuboMirraSdkBehavior();
    explicit NuboMirraSdkBehavior(std::unique_ptr<MirraSdk> facade);
    ~NuboMirraSdkBehavior() override;

    std::unique_ptr<MirraSdk> mirrasdk;
    std::unique_ptr<IMirraSdkCallback> callback;

    // Names the scene object (the host addresses its messages by this name) and
    // tells the facade.
    void setName(const std::string& name);
    // A host message: a JSON object with a "type" and the fields of that type.
    // Anything malformed is ignored with a warning.
    void callFormDevice(const std::string& json);
    // The host's report of its own start-up, for the listener.
    void initPlugin(const std::string& json);

    void update() override;
    bool receiveHostMessage(std::string_view method, const std::string& text) override;

protected:
    void onAttach() override;
    void onDestroy() override;

private:
    int keyListener_ = 0;
    // The frame of each device key's last press (back, menu, home).
    std::array<int64_t, 3> pressedInFrame_ = {-1, -1, -1};
};
