#pragma once
// The sign-in day. The save record registers a new local day (更新登录日子:
// the day's reward can be collected again) when the game starts; the sign-in
// screens register it too, so that a game left running across midnight offers
// the new day's reward without a restart.
#include "platform/scene/node.h"

namespace sign_day {

// Registers a new day if one has begun since the last check; then refreshes
// the menu's badge and the calendar and returns true.
bool check();
// Checks once a second while `node` is live.
void watch(const platform::NodePtr& node);

}  // namespace sign_day
