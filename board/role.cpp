#include "board/role.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "board/collision_handler.h"
#include "board/d3.h"
#include "board/face_camera.h"
#include "board/game.h"
#include "context/const.h"
#include "data/datas_manager.h"
#include "data/user_storage.h"
#include "framework/run_stats.h"
#include "platform/anim/animator.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "runtime/delays.h"
#include "runtime/prefabs.h"
#include "runtime/sounds.h"

using platform::NodePtr;

namespace {

constexpr float kRing = 2.1f;  // radius of the roles' ring on the turntable

NodePtr required(const NodePtr& parent, const std::string& path) {
    NodePtr n = parent ? parent->find(path) : nullptr;
    if (!n) throw std::runtime_error("the role has no node " + path + " under " + (parent ? parent->path() : "(none)"));
    return n;
}

}  // namespace

Role::Role(NodePtr _container, std::shared_ptr<_Role> _role) : container(std::move(_container)) {
    // 1. The stand's marker nodes and the role's record.
    blood = required(container, "blood/bar");
    打中冒金星点 = required(container, "打中冒金星点");
    掉金币点 = required(container, "掉金币点");
    data = DatasManager::RoleDatasByName.at(_role->name);
    __role = std::move(_role);
    // 2. The body, which feels every touch.
    body_ = Prefabs::Instantiate(__role->name, container);
    if (!body_) throw std::runtime_error("the role has no body template: " + __role->name);
    auto* handler = body_->addComponent<CollisionHandler>();
    handler->onCollision = [this](const NodePtr& other) {
        if (!D3::isLoose(*other)) return;
        other->setLayer(Const::layer_Default);
        // Touches reported in the frame of the death find the role dead already.
        if (!dead()) hurt(Const::game ? Const::game->伤害 : 0);
    };
    // 3.
    collider = body_->getComponent<platform::Collider>();
    if (!collider) throw std::runtime_error("the role's body has no collider: " + __role->name);
    if (body_->childCount() > 0) animator = body_->child(0)->getComponent<platform::Animator>();
    if (!animator) throw std::runtime_error("the role's body has no animator on its first child: " + __role->name);
    // 4. A fresh role (or one restored dead) comes at full blood.
    if (__role->blood < 1) __role->blood = data->HP;
    // 5. Its place on the ring: six places 60 degrees apart, from 15 degrees.
    int i = 0;
    if (const auto& saved = Const::userStorage->_roles) {
        const auto it = std::find(saved->begin(), saved->end(), __role);
        i = it == saved->end() ? 0 : static_cast<int>(it - saved->begin());
    }
    const float theta =
        (static_cast<float>(i) / static_cast<float>(Const::上场角色数) + 0.041666668f) * 6.2831855f;
    container->setLocalPosition({std::sin(theta) * kRing, 0, std::cos(theta) * kRing});
    container->setLocalEulerAngles({0, theta * platform::kRad2Deg, 0});
    // The figure and its bar always face the player.
    body_->addComponent<FaceCamera>()->yawOnly = true;
    if (NodePtr bar = blood->parent()) bar->addComponent<FaceCamera>();
    // 6.
    updateBlood();
    randomPlay();
}

bool Role::dead() const { return __role->blood <= 0; }

std::string Role::timerGroup() const { return animator && animator->node() ? animator->node()->name() : std::string(); }

void Role::hurt(int32_t d) {
    Delays& delays = *Const::game->delays;
    // 1.-3. The idle flourish waits; the hit is heard and seen.
    delays.clear(timerGroup());
    if (!data->FXs.empty())
        Sounds::playFX(data->FXs[static_cast<size_t>(platform::Random::range(0, static_cast<int>(data->FXs.size())))],
                       nullptr, 0);
    if (D3* d3 = Const::d3) {
        if (NodePtr fx = Prefabs::Instantiate("打中", d3->container)) {
            fx->setLocalPosition(打中冒金星点->position());
            delays.delay([fx] { fx->destroy(); }, 1.f);
        }
    }
    // 4. Blood never passes the range of its field.
    const int64_t left = static_cast<int64_t>(__role->blood) - d;
    __role->blood = static_cast<int32_t>(std::clamp<int64_t>(left, std::numeric_limits<int32_t>::min(),
                                                             std::numeric_limits<int32_t>::max()));
    if (__role->blood > 0) {
        // 5.
        animator->play("Hit");
        updateBlood();
        randomPlay();
        return;
    }
    // 6. Death: no bar, no body to touch, a shower of coins.
    __role->blood = 0;
    ++RunStats::rolesKilled;
    blood->setActive(false);
    animator->play("Die");
    if (collider) collider->destroy();
    collider = nullptr;
    if (Const::d3) Const::d3->addRoleCoins(掉金币点->position(), *data);
}

void Role::updateBlood() {
    platform::Vec3 s = blood->localScale();
    s.x = data->HP > 0 ? static_cast<float>(__role->blood) / static_cast<float>(data->HP) : 0.f;
    blood->setLocalScale(s);
}

void Role::randomPlay() {
    const float t = static_cast<float>(platform::Random::range(5, 8));
    Const::game->delays->delay(
        [this] {
            animator->play("Player");
            randomPlay();
        },
        t, timerGroup());
}

void Role::clear() {
    if (Const::game) Const::game->delays->clear(timerGroup());
    container->destroy();
}
