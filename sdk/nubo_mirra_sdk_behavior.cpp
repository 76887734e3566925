/*
 * Carries traffic both ways between the host and the game. Inward, receiveHostMessage picks a
 * handler by method name, and callFormDevice uses the message's type to choose between a callback
 * stored in the facade and the listener. Outward, a key listener stamps each press with its frame,
 * and update() passes the presses of the current frame to the facade. The listener is optional,
 * and reports for it are dropped when there is none. The facade is used without a check, so it
 * must be set.
 */
#include "sdk/nubo_mirra_sdk_behavior.h"

#include <utility>

#include "platform/core/frame.h"
#include "platform/core/log.h"
#include "platform/input/keys.h"
#include "platform/scene/node.h"
#include "sdk/device_message.h"
#include "sdk/sdk_variant.h"

using platform::Key;
using platform::Log;

namespace {

// A stored callback is called through a copy: it may make a new request of its
// kind, which replaces the stored one while it runs.
template <class Callback>
void answer(const Callback& stored, const std::string& text) {
    // An empty std::function tests false, so an answer that nobody asked for does nothing.
    if (Callback copy = stored) copy(text);
}

// Reads the same codes that update() sends. Any other code, such as "3", gives no key, and the
// message is then dropped without a warning.
std::optional<Key> deviceKey(const std::string& code) {
    if (code == "0") return Key::Back;
    if (code == "1") return Key::Menu;
    if (code == "2") return Key::Home;
    return std::nullopt;
}

}  // namespace

NuboMirraSdkBehavior::NuboMirraSdkBehavior() : mirrasdk(SdkVariant::create()) {}

NuboMirraSdkBehavior::NuboMirraSdkBehavior(std::unique_ptr<MirraSdk> facade) : mirrasdk(std::move(facade)) {}

// The key listener captures this object, so it must not outlive it, even if onDestroy() never ran.
NuboMirraSdkBehavior::~NuboMirraSdkBehavior() { platform::Keys::off(keyListener_); }

void NuboMirraSdkBehavior::onAttach() {
    Behaviour::onAttach();
    // Key presses are delivered before the behaviours run; update() looks at the
    // ones of its own frame.
    keyListener_ = platform::Keys::on(
        [this](Key key) { pressedInFrame_[static_cast<size_t>(key)] = platform::Time::frameCount; });
}

void NuboMirraSdkBehavior::onDestroy() {
    platform::Keys::off(keyListener_);
    // The destructor calls off() again, and the zero keeps it from passing the released handle a
    // second time.
    keyListener_ = 0;
}

void NuboMirraSdkBehavior::setName(const std::string& name) {
    // The facade is told the name even when no node is attached yet.
    if (node()) node()->setName(name);
    mirrasdk->initClass(name);
}

void NuboMirraSdkBehavior::callFormDevice(const std::string& json) {
    Log::warn("callFormDevice ++++++++++++ ");
    std::string why;
    const std::optional<DeviceMessage> m = DeviceMessage::read(json, why);
    if (!m) {
        Log::warn("host message ignored: " + why);
        return;
    }
    // Logs a missing field by name. The pointer it returns leads into the message m and is valid
    // only during this call.
    const auto need = [&](const char* name) -> const std::string* {
        const std::string* value = m->field(name);
        if (!value) Log::warn("host message of type " + std::to_string(m->type) + " ignored: no \"" + name + "\"");
        return value;
    };
    // The enum has int as its underlying type, so the cast is defined for every int, and a number
    // without a case, such as 99, ends in the default branch.
    switch (static_cast<MirraSDKType>(m->type)) {
        case MirraSDKType::LOGIN:
            if (const std::string* param = need("param")) answer(mirrasdk->myLoginCallbackDelegate, *param);
            break;
        case MirraSDKType::PAY: break;
        case MirraSDKType::SHARE:
            if (const std::string* result = need("shareResult"); result && callback) callback->wxShare(*result);
            break;
        case MirraSDKType::LOGOUT: {
            // All three are looked up before the test, so every missing field gets its own
            // warning.
            const std::string* uid = need("uid");
            const std::string* sid = need("sid");
            const std::string* param = need("param");
            if (uid && sid && param && callback) callback->logout(*uid, *sid, *param);
            break;
        }
        case MirraSDKType::KEYDOWN: {
            const std::string* key = need("key");
            const std::string* eventId = need("eventId");
            if (!key || !eventId) break;
            if (std::optional<Key> k = deviceKey(*key); k && callback) callback->keyEventResponse(*k, *eventId);
            break;
        }
        case MirraSDKType::SHOWREWARDAD:
            if (const std::string* closed = need("rewardAdClose"))
                answer(mirrasdk->myMirraRewardAdCallbackDelegate, *closed);
            break;
        default: break;
    }
}

void NuboMirraSdkBehavior::initPlugin(const std::string& json) {
    if (callback) callback->initPlugin(json);
}

void NuboMirraSdkBehavior::update() {
    struct Check {
        Key key;
        const char* log;
        const char* code;
    };
    static constexpr Check checks[] = {{Key::Back, " Back Key GetKeyDown", "0"},
                                       {Key::Menu, " Menu Key GetKeyDown", "1"},
                                       {Key::Home, " Home Key GetKeyDown", "2"}};
    for (const Check& c : checks) {
        // A press stamped in frame 120 passes only while the counter is 120. Several presses of
        // one key in a frame share one stamp and are reported once.
        if (pressedInFrame_[static_cast<size_t>(c.key)] != platform::Time::frameCount) continue;
        Log::info(c.log);
        mirrasdk->getKeyDownEventId(c.code);
    }
}

// The result says only whether the method name is known: a malformed callFormDevice message still
// returns true.
bool NuboMirraSdkBehavior::receiveHostMessage(std::string_view method, const std::string& text) {
    if (method == "callFormDevice") {
        callFormDevice(text);
        return true;
    }
    if (method == "initPlugin") {
        initPlugin(text);
        return true;
    }
    return false;
}
