#pragma once
// The host's messages to callFormDevice and what each must do, with a login
// and a rewarded video waiting. Run directly and over a real JVM.
#include <string>
#include <vector>

struct HostAnswer {
    std::string message;
    std::vector<std::string> effects;
};

inline std::vector<HostAnswer> hostAnswers() {
    // With the message's own object: 64 levels, the most a message may have.
    const std::string deepest = std::string(63, '[') + std::string(63, ']');
    const std::string tooDeep = std::string(64, '[') + std::string(64, ']');
    return {
        // login: the text of "param", whatever its JSON kind
        {R"({"type":0,"param":"abc"})", {"login(abc)"}},
        {R"({"type":"0","param":"abc"})", {"login(abc)"}},
        {R"({"param":"三国","type":0})", {"login(三国)"}},
        {R"({"type":0,"param":7})", {"login(7)"}},
        {R"({"type":0,"param":-2.5})", {"login(-2.5)"}},
        {R"({"type":0,"param":true})", {"login(true)"}},
        {R"({"type":0,"param":{"uid":"u1","n":[1,2]}})", {R"(login({"uid":"u1","n":[1,2]}))"}},
        {R"({"type":0,"param":)" + deepest + "}", {"login(" + deepest + ")"}},
        {R"({"type":0})", {}},
        {R"({"type":0,"param":null})", {}},
        // rewarded video
        {R"({"type":12,"rewardAdClose":"closed"})", {"reward(closed)"}},
        {R"({"type":"12","rewardAdClose":1})", {"reward(1)"}},
        {R"({"type":12})", {}},
        // share, logout, payment
        {R"({"type":4,"shareResult":"ok"})", {"wxShare(ok)"}},
        {R"({"type":4})", {}},
        {R"({"type":1,"uid":"u","sid":"s","param":"p"})", {"logout(u,s,p)"}},
        {R"({"type":1,"uid":"u","sid":"s"})", {}},
        {R"({"type":2,"param":"abc"})", {}},
        // device keys: 0 back, 1 menu, 2 home; anything else does nothing
        {R"({"type":8,"key":0,"eventId":"e0"})", {"key(Escape,e0)"}},
        {R"({"type":8,"key":"1","eventId":"e1"})", {"key(Menu,e1)"}},
        {R"({"type":"8","key":2,"eventId":3})", {"key(Home,3)"}},
        {R"({"type":8,"key":5,"eventId":"e"})", {}},
        {R"({"type":8,"key":"01","eventId":"e"})", {}},
        {R"({"type":8,"key":-1,"eventId":"e"})", {}},
        {R"({"type":8,"key":0})", {}},
        // other types, including the codes of requests only
        {R"({"type":99,"param":"abc"})", {}},
        {R"({"type":-1,"param":"abc"})", {}},
        {R"({"type":3,"param":"abc"})", {}},
        // "type" that is no whole number
        {R"({"type":"abc","param":"abc"})", {}},
        {R"({"type":0.0,"param":"abc"})", {}},
        {R"({"type":"0.0","param":"abc"})", {}},
        {R"({"type":" 0","param":"abc"})", {}},
        {R"({"type":"","param":"abc"})", {}},
        {R"({"type":"4294967296","param":"abc"})", {}},
        {R"({"type":4294967296,"param":"abc"})", {}},
        {R"({"type":true,"param":"abc"})", {}},
        {R"({"type":null,"param":"abc"})", {}},
        {R"({"type":[0],"param":"abc"})", {}},
        {R"({"param":"abc"})", {}},
        // not a JSON object
        {"", {}},
        {"{", {}},
        {R"({"type":0,"param":"abc")", {}},
        {R"({"type":0,"param":"abc"} x)", {}},
        {R"([{"type":0,"param":"abc"}])", {}},
        {R"("type")", {}},
        {"null", {}},
        {"0", {}},
        {R"({"type":0,"param":)" + tooDeep + "}", {}},
        // deep enough to overflow the stack if it were read and written out
        {R"({"type":0,"param":)" + std::string(100000, '[') + std::string(100000, ']') + "}", {}},
    };
}
