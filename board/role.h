#pragma once
// Role: a character standing on the turntable. Its body hears every touch and
// loses the game's current damage value of blood per touch; when the blood runs
// out it plays its death, drops its shower of coins and lies dead until the board
// replaces it. Between hits it plays an idle flourish every 5 to 7 seconds. Its
// saved state (name and blood left) is shared with the save record's role list.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/node.h"

class _Role;
class RoleData;
namespace platform {
class Animator;
class Collider;
}  // namespace platform

class Role {
public:
    // Builds the role on `_container` (an instance of the template "Role") from
    // its saved state; the body is the template named after the role.
    Role(platform::NodePtr _container, std::shared_ptr<_Role> _role);

    platform::NodePtr container;
    // The body's collider; none once the role is dead.
    platform::Collider* collider = nullptr;
    // The blood bar "blood/bar": its x scale is the blood left.
    platform::NodePtr blood;
    platform::Animator* animator = nullptr;
    platform::NodePtr 打中冒金星点;  // where the hit effect shows
    platform::NodePtr 掉金币点;      // where the death coins appear
    std::shared_ptr<_Role> __role;
    std::shared_ptr<RoleData> data;

    void hurt(int32_t d);
    void updateBlood();
    // Schedules the next idle flourish.
    void randomPlay();
    // Removes the role (with its body) from the board.
    void clear();

    bool dead() const;
    platform::NodePtr body() const { return body_; }

private:
    // The group of the role's timers on the game's scheduler: its animator's node name.
    std::string timerGroup() const;

    platform::NodePtr body_;
};
