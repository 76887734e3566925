#pragma once
// 签到: the badge on the menu's sign-in button. Its "dot" shows while today's
// sign-in reward is still waiting. Every badge refreshes when a reward is
// collected or a new day begins, and checks for a new day while it is on screen.
#include <vector>

#include "platform/scene/node.h"

class 签到 {
public:
    // `button` is the sign-in button that holds the node "dot".
    explicit 签到(const platform::NodePtr& button);
    ~签到();
    签到(const 签到&) = delete;
    签到& operator=(const 签到&) = delete;

    platform::NodePtr dot;

    // Shows the dot exactly when today's reward has not been collected.
    void refresh();
    // Refreshes every badge there is.
    static void refreshAll();

private:
    static std::vector<签到*>& all();
};
