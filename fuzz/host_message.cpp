// fuzz-deps: sg_sdk
// Fuzz target: the host's messages to the SDK behaviour on "Sdk". The first
// byte of the input picks the method (callFormDevice, initPlugin or a name the
// behaviour does not have), the rest is the message text; it goes through the
// host message queue as the host's own messages do. Whatever the text, nothing
// may crash, and a message may have no effect but the one its type names:
// checked against a second, plain reading of the message.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/host/host_messages.h"
#include "platform/scene/scene.h"
#include "sdk/device_message.h"
#include "sdk/imirra_sdk_callback.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "sdk/nubo_mirra_sdk_null.h"

namespace {

std::vector<std::string> effects;

struct Listener : IMirraSdkCallback {
    void loginSucess(const std::string&, const std::string&, const std::string&) override {
        effects.push_back("loginSucess");
    }
    void logout(const std::string&, const std::string&, const std::string&) override { effects.push_back("logout"); }
    void initPlugin(const std::string& json) override { effects.push_back("initPlugin:" + json); }
    void wxShare(const std::string&) override { effects.push_back("share"); }
    void keyEventResponse(platform::Key, const std::string&) override { effects.push_back("key"); }
};

NuboMirraSdkBehavior* setUp() {
    platform::Log::setSink([](platform::LogLevel, std::string_view) {});
    auto root = platform::Node::create("Sdk");
    platform::Scene::current().addRoot(root);
    auto* sdk = root->addComponent<NuboMirraSdkBehavior>(std::make_unique<NuboMirraSdkNull>());
    sdk->callback = std::make_unique<Listener>();
    // A login and a rewarded video wait (the variant without a host answers once now).
    sdk->mirrasdk->login([](const std::string&) { effects.push_back("login"); });
    sdk->mirrasdk->showRewardAd("111", [](const std::string&) { effects.push_back("reward"); });
    effects.clear();
    return sdk;
}

int depth(const std::string& text) {
    int d = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++d);
        else if (c == ']' || c == '}') --d;
    }
    return deepest;
}

// The effect the table of host messages gives this text, read plainly.
std::optional<std::string> expectedEffect(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("type")) return std::nullopt;
    const auto present = [&](const char* name) { return j.contains(name) && !j[name].is_null(); };
    std::string typeText;
    const nlohmann::json& t = j["type"];
    if (t.is_number_integer()) typeText = std::to_string(t.get<int64_t>());
    else if (t.is_number_unsigned()) typeText = std::to_string(t.get<uint64_t>());
    else if (t.is_string()) typeText = t.get<std::string>();
    else return std::nullopt;
    if (typeText.empty() || typeText.size() > 11) return std::nullopt;
    for (size_t i = 0; i < typeText.size(); ++i)
        if (!(std::isdigit(static_cast<unsigned char>(typeText[i])) || (i == 0 && typeText[i] == '-')))
            return std::nullopt;
    if (typeText == "-") return std::nullopt;
    const long long type = std::stoll(typeText);
    if (type < INT32_MIN || type > INT32_MAX) return std::nullopt;
    switch (type) {
        case 0: return present("param") ? std::optional<std::string>("login") : std::nullopt;
        case 12: return present("rewardAdClose") ? std::optional<std::string>("reward") : std::nullopt;
        case 4: return present("shareResult") ? std::optional<std::string>("share") : std::nullopt;
        case 1:
            return present("uid") && present("sid") && present("param") ? std::optional<std::string>("logout")
                                                                          : std::nullopt;
        case 8: {
            if (!present("key") || !present("eventId")) return std::nullopt;
            const nlohmann::json& k = j["key"];
            const bool known = (k.is_number_integer() && k.get<int64_t>() >= 0 && k.get<int64_t>() <= 2) ||
                               (k.is_string() && (k == "0" || k == "1" || k == "2"));
            return known ? std::optional<std::string>("key") : std::nullopt;
        }
        default: return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NuboMirraSdkBehavior* sdk = setUp();
    (void)sdk;
    if (size == 0) return 0;
    static const char* const methods[] = {"callFormDevice", "initPlugin", "somethingElse"};
    const std::string method = methods[data[0] % 3];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    effects.clear();
    platform::host::HostMessages::post("Sdk", method, text);
    platform::host::HostMessages::deliver();

    if (method == "initPlugin") {
        if (effects != std::vector<std::string>{"initPlugin:" + text}) std::abort();
    } else if (method == "callFormDevice") {
        const std::optional<std::string> expected = depth(text) > DeviceMessage::maxDepth ? std::nullopt
                                                                                         : expectedEffect(text);
        if (expected ? effects != std::vector<std::string>{*expected} : !effects.empty()) std::abort();
    } else if (!effects.empty()) {
        std::abort();
    }
    return 0;
}
