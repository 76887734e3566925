#include "board/d3.h"

#include <cmath>
#include <stdexcept>

#include "board/collision_handler.h"
#include "board/drum_bar.h"
#include "board/game.h"
#include "board/moneys.h"
#include "board/role.h"
#include "context/const.h"
#include "data/datas_manager.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "framework/run_stats.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "runtime/enter_frames.h"
#include "runtime/prefabs.h"
#include "runtime/tweens.h"
#include "ui/btn.h"
#include "ui/pointer_handler.h"
#include "ui/popup.h"
#include "ui/popups.h"

using platform::NodePtr;
using platform::Quat;
using platform::Rigidbody;
using platform::Vec3;

namespace {

constexpr float kTurnPerFrame = 0.2f;   // degrees: one turn in 30 s
constexpr float kColliderRing = 2.14f;  // radius of the turntable's colliders
constexpr int32_t kFireInterval = 10;   // frames between two coins
constexpr float kFallen = -2;           // y below which an item has left the board

NodePtr required(const NodePtr& parent, const std::string& path) {
    NodePtr n = parent ? parent->find(path) : nullptr;
    if (!n) throw std::runtime_error("the board has no node " + path + " under " + (parent ? parent->path() : "(none)"));
    return n;
}

}  // namespace

bool D3::isLoose(const platform::Node& n) {
    const auto* rb = n.getComponent<Rigidbody>();
    return rb && !rb->isKinematic();
}

namespace {

Rigidbody* bodyOf(const NodePtr& n) {
    auto* rb = n->getComponent<Rigidbody>();
    if (!rb) throw std::runtime_error("the board's node has no Rigidbody: " + n->path());
    return rb;
}

}  // namespace

D3::D3(const NodePtr& _container) {
    // 1. The board's root and the parent of the collider bodies.
    container = _container;
    if (!container) throw std::runtime_error("the board has no root node");
    if (!Const::game) throw std::runtime_error("the board has no game page to run on");
    // What the board cannot run without: the turntable's colliders, and the
    // coin, of which every shot and most of a saved board are made.
    for (const char* name : {"转台碰撞体", kCoin})
        if (!Prefabs::s.containsKey(name)) throw std::runtime_error(Prefabs::missingReason(name));
    if (!DatasManager::ItemDatasByName.containsKey(kCoin))
        throw std::runtime_error(std::string("the item table (datas) has no row for ") + kCoin);
    const NodePtr colliders = required(container, "碰撞体们");
    // Fresh coins fly through what lies on the board; everything else meets.
    platform::Physics::setLayerCollision(Const::layer_Role, Const::layer_Default, false);
    platform::Physics::setLayerCollision(layer_RoleBody, layer_Board, false);
    // 2. Whatever starts touching the back wall leaves the launch layer.
    auto* wallHandler = required(container, "照壁")->addComponent<CollisionHandler>();
    wallHandler->onCollision = [](const NodePtr& other) {
        if (isLoose(*other)) other->setLayer(Const::layer_Default);
    };
    // 3. The wall, the base plate and the turntable.
    墙 = required(container, "墙");
    底板 = required(container, "底板");
    转台 = required(container, "转台");
    转台旋转 = 转台->localRotation();
    转台角度 = {0, 0, 0};
    // 4. The turntable's colliders.
    buildTurntable(colliders);
    // 5. The roles' ring.
    roleContainer = required(转台, "container");
    // 6.-8. The sliding base blocks and the launcher, with their followers.
    底座动_ = required(container, "底座动");
    for (const char* name : {"底座动1", "底座动2", "底座动3"}) {
        底座动碰撞体跟随们.push_back(required(底座动_, name));
        底座动碰撞体们.push_back(bodyOf(required(colliders, name)));
    }
    发射器 = required(container, "发射器");
    发射器金币 = required(发射器, "金币");
    required(container, "掉道具范围");
    coinReturn.emplace(required(container, "回币道/入口"),
                       std::vector<NodePtr>{required(container, "回币道/出口1"), required(container, "回币道/出口2")});
    startMovers();
    // 9. The finger on the play area.
    auto* area = required(Const::game->container, "area")->addComponent<PointerHandler>();
    area->onPointerDown = [this] { pointerDown(); };
    area->onPointerUp = [this] { pointerUp(); };
    // 10.-13.
    随机范围位置s.clear();
    Const::game->enterFrames->add(platform::Action::bind(this, &D3::step));
    container->setActive(false);
    itemGos.clear();
    // 14. Prizes start dropping once the game runs.
    随机掉下一个道具();
}

D3::~D3() {
    if (Const::d3 == this) Const::d3 = nullptr;
    if (Const::game && Const::game->enterFrames) Const::game->enterFrames->clear(platform::Action::bind(this, &D3::step));
}

void D3::buildTurntable(const NodePtr& colliders) {
    const NodePtr followers = required(转台, "转台碰撞体跟随们");
    for (int i = 0; i < 12; ++i) {
        NodePtr follower = platform::Node::create("转台碰撞体跟随");
        follower->setParent(followers, true);
        follower->setActive(false);
        转台碰撞体跟随们.push_back(follower);
        NodePtr body = Prefabs::Instantiate("转台碰撞体", colliders);
        if (!body) throw std::runtime_error("the board cannot make its turntable colliders");
        Rigidbody* rb = bodyOf(body);
        const float theta = (static_cast<float>(i) / 12.f + 0.041666668f) * 6.2831855f;
        follower->setLocalPosition({std::sin(theta) * kColliderRing, 0, std::cos(theta) * kColliderRing});
        follower->setLocalEulerAngles({0, theta * platform::kRad2Deg, 0});
        转台碰撞体们.push_back(rb);
        body->setLocalPosition(follower->position());
        body->setLocalRotation(follower->rotation());
        rb->movePosition(follower->position());
        rb->moveRotation(follower->rotation());
    }
}

void D3::startMovers() {
    Tweens& tw = *Const::game->tweens;
    tw.pingpong(底座动_, 4.f, "z", -1.9f, 0.75f, Eases::SineInOut);
    tw.pingpong(发射器, 3.f, "x", -0.5f, 0.5f, Eases::SineInOut);
}

void D3::holdMovingParts(bool hold) {
    if (hold == held_) return;
    held_ = hold;
    Tweens& tw = *Const::game->tweens;
    if (hold) {
        tw.clear(底座动_);
        tw.clear(发射器);
    } else {
        startMovers();
    }
}

// ---------------------------------------------------------------- the finger

void D3::pointerDown() {
    fireing = true;
    fireDelayTime = 0;
}

void D3::pointerUp() { fireing = false; }

// ---------------------------------------------------------------- the frame

void D3::step() {
    // 1. The turntable turns 0.2 degrees a frame. The angle is kept within one
    // turn, so that it keeps its precision however long the game runs.
    if (!held_) {
        转台角度.y = platform::wrapDegrees(转台角度.y + kTurnPerFrame);
        转台旋转 = Quat::euler(转台角度);
        转台->setLocalRotation(转台旋转);
    }
    // 2.-3. The colliders follow what they stand for.
    for (size_t i = 0; i < 转台碰撞体们.size(); ++i) {
        转台碰撞体们[i]->movePosition(转台碰撞体跟随们[i]->position());
        转台碰撞体们[i]->moveRotation(转台碰撞体跟随们[i]->rotation());
    }
    for (size_t i = 0; i < 底座动碰撞体们.size(); ++i) 底座动碰撞体们[i]->movePosition(底座动碰撞体跟随们[i]->position());
    // 4. The launcher.
    if (fireing) {
        发射器金币->setActive(false);
        if (Const::userStorage->getItem("金币") < 1) {
            if (Popup* gift = Const::game->pauseFor("Gift")) gift->onHide = [] { Const::game->resume(); };
        } else if (--fireDelayTime <= 0) {
            fire();
        }
    } else {
        发射器金币->setActive(Const::userStorage->getItem("金币") > 0);
    }
    // 5.-6.
    collectFallen();
    replaceDeadRoles();
    if (items) {
        coinReturn->step(*items);
        RunStats::boardItems(static_cast<int64_t>(items->size()));
    }
}

void D3::fire() {
    fireDelayTime = kFireInterval;
    const Vec3 pos = 发射器->localPosition() + Vec3{0, 0.3f, 0.2f};
    std::shared_ptr<Rigidbody> coin = addItem(kCoin, pos, {0, 0, 0}, true);
    // The player pays for a coin that is on the board, never for one that
    // could not be made.
    if (!coin) return;
    Const::userStorage->addItem(kCoin, -1);
    ++RunStats::coinsFired;
    Const::main->moneys->set();
    coin->addVelocityChange({0, 6, 10});
    coin->addAngularVelocityChange({0.1f, static_cast<float>(platform::Random::range(8, 12)), 1});
    coin->node()->setLayer(Const::layer_Role);
}

void D3::collectFallen() {
    if (!items) return;
    for (size_t k = items->size(); k-- > 0;) {
        platform::Node* node = (*items)[k]->node();
        if (!node || node->destroyed()) {  // taken off the board by someone else
            items->erase(items->begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        const Vec3 p = node->localPosition();
        if (!(p.y < kFallen)) continue;
        const std::shared_ptr<Rigidbody> rb = (*items)[k];
        items->erase(items->begin() + static_cast<std::ptrdiff_t>(k));
        const NodePtr n = node->ptr();
        // The front edge at z = -6.98, compared with the float widened to double.
        if (static_cast<double>(p.z) < -6.98) {
            // Over the front edge: collected. The node stays, a plain visual.
            std::vector<platform::Collider*> shapes;
            n->getComponentsInChildren(shapes);
            for (platform::Collider* c : shapes) c->destroy();
            rb->destroy();
            if (n->name() == "金币") {
                Const::main->moneys->addMoney("金币", 1, Const::game->加钱点下, nullptr);
                ++RunStats::coinsCollected;
                n->destroy();
                Const::game->drumBar->add();
            } else {
                n->setLocalPosition({0, -2, -7});
                RunStats::prize(n->name());
                获得道具排队(n);
                saveItems();
            }
        } else {
            // Off a side: lost.
            ++RunStats::itemsLost;
            n->destroy();
        }
    }
}

void D3::replaceDeadRoles() {
    if (!roles || !Const::userStorage->_roles) return;
    for (size_t k = roles->size(); k-- > 0;) {
        Role* role = (*roles)[k].get();
        if (!role || role->__role->blood > 0 || !(role->container->position().z > 2)) continue;
        auto& saved = *Const::userStorage->_roles;
        size_t i = 0;
        while (i < saved.size() && saved[i] != role->__role) ++i;
        if (i == saved.size()) continue;
        std::string name;
        try {
            name = 获取与场上不重复的角色名();
        } catch (const std::exception& e) {
            // A role table without a spare name: the dead role stays where it lies.
            platform::Log::error(e.what());
            continue;
        }
        auto fresh = std::make_shared<_Role>();
        fresh->name = DatasManager::RoleDatasByName.at(name)->Name;
        saved[i] = fresh;
        addRole(fresh);
    }
}

// ---------------------------------------------------------------- base plate and wall

void D3::掀底板() {
    正在掀底板 = true;
    ++RunStats::drumsStruck;
    Tweens& tw = *Const::game->tweens;
    tw.to(
        底板, 1.f, "shortRotationX", -10.f,
        [this] {
            Const::game->tweens->to(
                底板, 4.f, "shortRotationX", 0.f,
                [this] {
                    正在掀底板 = false;
                    // The drum re-arms; the refresh disarms it again while it is not full.
                    DrumBar& drum = *Const::game->drumBar;
                    drum.drum->enabled = true;
                    drum.refresh();
                },
                nullptr, {}, 2.f);
        },
        Eases::BounceOut);
}

void D3::升起墙() {
    Tweens& tw = *Const::game->tweens;
    tw.clear(墙);
    墙->setActive(true);
    tw.to(墙, 2.f, "y", 0.f, [this] {
        Const::game->tweens->to(墙, 2.f, "y", -0.84f, [this] { 墙->setActive(false); }, nullptr, {}, 30.f);
    });
}
