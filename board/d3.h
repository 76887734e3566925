#pragma once
// D3: the 3D coin board. It keeps the moving parts (the turntable with its
// roles, the three sliding base blocks, the launcher sweeping from side to side)
// in step with their physics bodies, fires a coin every ten frames while the
// player holds a finger on the play area, finds everything that has fallen off
// the board and hands it on (coins over the front edge are credited, prizes are
// queued for presentation, what falls off a side is lost; what falls off the
// turntable into the housing comes back out through the return chute), replaces
// dead roles, tilts the base plate when the drum is struck and raises the wall
// after a 如意.
//
// The board lives under the scene root "d3", which sits at the world origin
// unrotated and unscaled, so that positions local to it are world positions.
// Its step runs on the game page's callback list: it freezes with the game.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/coin_return.h"
#include "data/dict.h"
#include "platform/math/quat.h"
#include "platform/scene/node.h"

class Role;
class _Role;
namespace platform {
class Rigidbody;
}

class D3 {
public:
    // Physics layers. Items lie on Const::layer_Default; a freshly fired coin
    // (Const::layer_Role) passes through them until it touches the back wall or
    // a role. The board's own parts (deck, walls, turntable, blocks) meet
    // everything; the roles' bodies meet the items and the fresh coins only, so
    // that the parts they stand on never count as touching them.
    static constexpr int32_t layer_Board = 1;
    static constexpr int32_t layer_RoleBody = 2;
    // The item kind the launcher fires and dying roles drop.
    static constexpr const char* kCoin = "金币";

    explicit D3(const platform::NodePtr& _container);
    ~D3();

    platform::NodePtr container;
    platform::NodePtr 墙;
    platform::NodePtr 底板;
    bool 正在掀底板 = false;
    platform::NodePtr 转台;
    platform::Vec3 转台角度{};
    platform::Quat 转台旋转{};
    std::vector<platform::NodePtr> 转台碰撞体跟随们;
    platform::NodePtr roleContainer;
    std::vector<platform::Rigidbody*> 转台碰撞体们;
    std::vector<platform::NodePtr> 底座动碰撞体跟随们;
    std::vector<platform::Rigidbody*> 底座动碰撞体们;
    platform::NodePtr 发射器;
    platform::NodePtr 发射器金币;
    bool fireing = false;
    int32_t fireDelayTime = 0;
    // Every item on the board; none until the game page is first shown.
    std::optional<std::vector<std::shared_ptr<platform::Rigidbody>>> items;
    // Saved items that could not be made when the board was restored (their
    // template or table row is broken), in the saved form: every save writes
    // them back, so that a repaired install finds them again.
    Dict<std::string, std::vector<int32_t>> unbuiltItems;
    // The roles, indexed like the save record's role list; none until first shown.
    std::optional<std::vector<std::unique_ptr<Role>>> roles;
    // Collected prizes waiting for or being presented, oldest first.
    std::vector<platform::NodePtr> itemGos;
    // Where the saved layout keeps a prize that has been collected but not yet
    // paid: over the front edge and below the deck, so that the first step of a
    // board restored from it collects the prize again.
    static constexpr float kWaitingPrizeY = -3.f;
    static constexpr float kWaitingPrizeZ = -7.5f;
    Dict<std::string, std::array<float, 6>> 随机范围位置s;
    // What falls off the turntable into the housing comes back out through it.
    std::optional<CoinReturn> coinReturn;

    // ---- the player's finger on the play area
    void pointerDown();
    void pointerUp();
    // ---- the board's frame, on the game page's callback list
    void step();
    // ---- the drum tilts the base plate; a 如意 raises the wall for 30 s
    void 掀底板();
    void 升起墙();

    // ---- items
    std::shared_ptr<platform::Rigidbody> addItem(const std::string& name, platform::Vec3 pos, platform::Vec3 rota,
                                                 bool playDropFx);
    void 随机掉下一个道具();
    void 掉道具();
    platform::Vec3 获取随机范围位置(const std::string& name);
    void restoreItems();
    void saveItems();
    void clearItems();
    // The built-in layout of a new board, in the save record's `_items` form.
    static Dict<std::string, std::vector<int32_t>> startingLayout();
    // One saved value: v × 10000 in single precision, rounded half to even.
    static int32_t savedValue(float v) { return roundSaved(v * 10000.f); }
    // A product widened to double and rounded to the nearest integer, ties to even.
    static int32_t roundSaved(float product);

    // ---- roles
    void addRole(const std::shared_ptr<_Role>& _role);
    void restoreRoles();
    void clearRoles();
    void addRoleCoins(platform::Vec3 pos, const class RoleData& roleData);
    std::string 获取与场上不重复的角色名();
    // The first line-up of an empty save: six distinct roles at full blood.
    void firstLineUp();

    // ---- collected prizes (d3_presentation.cpp): one at a time, each rises in
    // front of the player, plays the show of its kind and gives its reward
    void 获得道具排队(const platform::NodePtr& itemGo);
    // The rise of the head of the queue; its kind's show follows.
    void showGo(const platform::NodePtr& itemGo);
    void nextItemGo();
    // The gem-bar slot the last collected gem flies to.
    platform::NodePtr currGem;
    // The kinds of the collected prizes the player has not been paid yet, oldest
    // first: the queued prizes still standing (a prize's node goes when it pays)
    // and the gems still flying to the bar. The board's saved layout keeps them.
    std::vector<std::string> waitingPrizes() const;

    // Whether a touching body is something lying on the board (a dynamic body),
    // not one of the board's own parts.
    static bool isLoose(const platform::Node& n);

    // Holds the turntable, the sliding blocks and the launcher still where they
    // are, or sets them going again: the layout tool and tests settle a heap on
    // a machine that stands still.
    void holdMovingParts(bool hold);
    bool movingPartsHeld() const { return held_; }

private:
    void showKind(const platform::NodePtr& itemGo);
    void showChest(const platform::NodePtr& itemGo, int32_t points);
    void showGem(const platform::NodePtr& itemGo);
    void buildTurntable(const platform::NodePtr& colliders);
    void fire();
    void collectFallen();
    void replaceDeadRoles();
    void startMovers();

    platform::NodePtr 底座动_;
    bool held_ = false;
    // The gems on their way to the gem bar, paid when they land.
    std::vector<platform::NodePtr> gemsFlying_;
};
