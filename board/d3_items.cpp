// The board's items: making them, the random prize drops, and the board's
// layout in the save record.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "board/d3.h"
#include "board/game.h"
#include "board/moneys.h"
#include "board/restore_bound.h"
#include "context/const.h"
#include "data/datas_manager.h"
#include "data/json.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/res/assets.h"
#include "runtime/delays.h"
#include "runtime/prefabs.h"
#include "runtime/sounds.h"

using platform::NodePtr;
using platform::Rigidbody;
using platform::Vec3;

namespace {
constexpr const char* kLayoutFolder = "Board";
constexpr const char* kLayoutName = "初始布局";
}  // namespace

// Makes one item, lists it and places it in the board's frame. Null means nothing was added, so a
// caller that uses the body, as fire() does, must test for it.
std::shared_ptr<Rigidbody> D3::addItem(const std::string& name, Vec3 pos, Vec3 rota, bool playDropFx) {
    const std::shared_ptr<ItemData> data = DatasManager::ItemDatasByName.at(name);
    if (!items) {
        platform::Log::error("the board has no item list yet: " + name + " is not made\n");
        return nullptr;
    }
    NodePtr node = Prefabs::Instantiate(name, container);
    if (!node) return nullptr;  // the registry has said which template is missing
    auto* rb = node->getComponent<Rigidbody>();
    if (!rb) {
        platform::Log::error("the item template has no Rigidbody: " + name + "\n");
        // An unlisted node would stay on the board for good, since collectFallen() and
        // clearItems() reach items only through the list.
        node->destroy();
        return nullptr;
    }
    std::shared_ptr<Rigidbody> body = std::static_pointer_cast<Rigidbody>(rb->shared_from_this());
    items->push_back(body);
    node->setLocalPosition(pos);
    node->setLocalEulerAngles(rota);
    if (playDropFx && !data->dropFx.empty()) {
        const std::string fx = data->dropFx;
        // The sound plays after this call has returned, so the callback owns its copy of the name.
        Const::game->delays->delay([fx] { Sounds::playFX(fx, nullptr, 0); }, 0.5f);
    }
    return body;
}

// Each run drops one prize and then schedules the next with a newly drawn delay, so a single call
// keeps the chain going. While there is no item list, addItem() refuses the prize but the chain
// carries on.
void D3::随机掉下一个道具() {
    const float t = static_cast<float>(platform::Random::range(8, 15));
    Const::game->delays->delay(
        [this] {
            掉道具();
            随机掉下一个道具();
        },
        t);
}

void D3::掉道具() {
    const auto& byRate = DatasManager::itemDatasByRate;
    if (byRate.empty()) {
        platform::Log::error("the item table has nothing to drop\n");
        return;
    }
    // The draw is over entries, not kinds: a kind filling 3 of 60 entries comes up 5 percent of
    // the time. The upper bound has to be exclusive for the index to stay in range.
    const std::string name = byRate[static_cast<size_t>(platform::Random::range(0, static_cast<int>(byRate.size())))]->Name;
    const Vec3 pos = 获取随机范围位置("掉道具范围");
    Vec3 rota;
    rota.x = static_cast<float>(platform::Random::range(0, 360));
    rota.y = static_cast<float>(platform::Random::range(0, 360));
    rota.z = static_cast<float>(platform::Random::range(0, 360));
    addItem(name, pos, rota, true);
}

Vec3 D3::获取随机范围位置(const std::string& name) {
    // The box is read once and cached as centre x, y, z, then size x, y, z; moving the node
    // afterwards does not move the range.
    if (!随机范围位置s.containsKey(name)) {
        NodePtr box = container->find(name);
        if (!box) throw std::runtime_error("木有随机范围：" + name + "\n");
        const Vec3 p = box->localPosition(), s = box->localScale();
        随机范围位置s.set(name, {p.x, p.y, p.z, s.x, s.y, s.z});
    }
    const std::array<float, 6>& b = 随机范围位置s.at(name);
    // Offsets run half a size either way: centre 1 and size 4 give -1 to 3.
    const float a = platform::Random::range(b[3] * -0.5f, b[3] * 0.5f);
    const float c = platform::Random::range(b[4] * -0.5f, b[4] * 0.5f);
    const float d = platform::Random::range(b[5] * -0.5f, b[5] * 0.5f);
    return {b[0] + a, b[1] + c, b[2] + d};
}

int32_t D3::roundSaved(float product) {
    // The default rounding mode rounds to nearest with ties to even. A value far
    // off the board (or not a number) is clamped to what the record can hold.
    const double r = std::nearbyint(static_cast<double>(product));
    // The test is negated so that a NaN, which fails every comparison, also ends here instead of
    // reaching the cast, where it would be undefined behaviour.
    if (!(r > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (!(r < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

void D3::saveItems() {
    // Before the board is first shown (or after a reset cleared it) the record
    // keeps the layout it has.
    if (!items) return;
    UserStorage& us = *Const::userStorage;
    if (!us._items) us._items.emplace();
    auto& layout = *us._items;
    layout.clear();
    for (const std::shared_ptr<Rigidbody>& rb : *items) {
        const platform::Node* node = rb->node();
        if (!node || node->destroyed()) continue;
        std::vector<int32_t>* list = layout.find(node->name());
        if (!list) list = &layout.add(node->name(), {});
        const Vec3 p = node->localPosition();
        const Vec3 e = node->localEulerAngles();
        for (float v : {p.x, p.y, p.z, e.x, e.y, e.z}) list->push_back(savedValue(v));
    }
    // Prizes collected but not yet paid lie where the restored board collects
    // them again, so that quitting or a kill loses none of them.
    for (const std::string& kind : waitingPrizes()) {
        std::vector<int32_t>* list = layout.find(kind);
        if (!list) list = &layout.add(kind, {});
        for (float v : {0.f, kWaitingPrizeY, kWaitingPrizeZ, 0.f, 0.f, 0.f}) list->push_back(savedValue(v));
    }
    for (const auto& [kind, kept] : unbuiltItems) {
        std::vector<int32_t>* list = layout.find(kind);
        if (!list) list = &layout.add(kind, {});
        list->insert(list->end(), kept.begin(), kept.end());
    }
    us.setDirty();
}

void D3::restoreItems() {
    items.emplace();
    unbuiltItems.clear();
    const UserStorage& us = *Const::userStorage;
    if (!us._items) return;
    // A copy: making the items must not depend on the record staying as it is.
    const Dict<std::string, std::vector<int32_t>> layout = *us._items;
    const auto admitted = RestoreBound::admitted(layout, kCoin, [this](Vec3 p) { return coinReturn->inIntake(p); });
    int64_t coinsBack = 0, prizesAside = 0;
    for (const auto& [kind, list] : layout) {
        if (list.size() % 6 != 0)
            platform::Log::warn("the saved list of " + kind + " ends in an incomplete item, which is left out\n");
        const bool known = DatasManager::ItemDatasByName.containsKey(kind) && Prefabs::s.containsKey(kind);
        if (!known) platform::Log::error("木有道具：" + kind + "\n");
        const std::vector<bool>& build = admitted.at(kind);
        for (size_t i = 0; i + 6 <= list.size(); i += 6) {
            const bool placed = build[i / 6];
            if (!placed && kind == kCoin) {
                ++coinsBack;  // beyond what the board can take: back into the purse
                continue;
            }
            auto f = [&values = list, i](size_t k) { return static_cast<float>(values[i + k]) * 0.0001f; };
            if (placed && known && addItem(kind, {f(0), f(1), f(2)}, {f(3), f(4), f(5)}, false)) continue;
            // What cannot be made now (a broken template or table row, or a prize
            // beyond what the board can take) stays the player's: it is written
            // back as it was saved.
            if (!placed) ++prizesAside;
            std::vector<int32_t>* kept = unbuiltItems.find(kind);
            if (!kept) kept = &unbuiltItems.add(kind, {});
            kept->insert(kept->end(), list.begin() + static_cast<std::ptrdiff_t>(i),
                         list.begin() + static_cast<std::ptrdiff_t>(i + 6));
        }
    }
    // What waits in the return chute has no body from the start.
    coinReturn->takeIn(*items);
    if (coinsBack == 0 && prizesAside == 0) return;
    platform::Log::warn("the saved board holds more than the board can take: " + std::to_string(coinsBack) +
                        " coins went back into the purse, " + std::to_string(prizesAside) +
                        " prizes stay in the save off the board\n");
    UserStorage& record = *Const::userStorage;
    if (coinsBack > 0) record.addItem(kCoin, coinsBack);
    if (Const::main && Const::main->moneys) Const::main->moneys->set();
    // The purse and the board the player now has are written together.
    saveItems();
}

void D3::clearItems() {
    if (!items) return;
    for (const std::shared_ptr<Rigidbody>& rb : *items)
        if (platform::Node* n = rb->node()) n->destroy();
    items->clear();
    items.reset();
    unbuiltItems.clear();
    coinReturn->clear();
}

// Failure to find or decode the layout is logged and yields an empty one, so the caller gets a
// board without items rather than an exception from the decoder.
Dict<std::string, std::vector<int32_t>> D3::startingLayout() {
    for (const auto& text : platform::Assets::texts(kLayoutFolder, ".json")) {
        if (text->name != kLayoutName) continue;
        try {
            auto layout = JSON::Decode<Dict<std::string, std::vector<int32_t>>>(text->text);
            if (layout) return std::move(*layout);
            return {};
        } catch (const std::exception& e) {
            platform::Log::error(std::string("the built-in board layout cannot be read: ") + e.what() + "\n");
            return {};
        }
    }
    platform::Log::error(std::string("木有初始布局：") + kLayoutFolder + "/" + kLayoutName + ".json\n");
    return {};
}
