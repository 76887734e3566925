#include "tools/heap/heap_builder.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "app/game_session.h"
#include "board/d3.h"
#include "board/game.h"
#include "board/role.h"
#include "context/const.h"
#include "data/json.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "platform/physics/collision_listener.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "runtime/delays.h"
#include "runtime/tweens.h"
#include "ui/pages.h"

using platform::NodePtr;
using platform::Rigidbody;
using platform::Vec3;

namespace {

// The tool's own draws, apart from the game's generator.
class Draws {
public:
    explicit Draws(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    double next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return static_cast<double>(s_ >> 11) / 9007199254740992.0;
    }
    float range(float lo, float hi) { return lo + static_cast<float>(next()) * (hi - lo); }

private:
    uint64_t s_;
};

struct Spot {
    const char* kind;
    float x, z;
};

// How far a new game's running machine may lift an item above where the layout
// lays it (the board's promise is 0.3; the proof keeps a margin for other seeds).
constexpr float kMaxClimb = 0.25f;

// Notes what touches a role's body: an item of the heap that does wears the role
// down with no one playing.
struct RoleTouches : platform::Component, platform::CollisionListener {
    std::vector<const platform::Node*>* touched = nullptr;
    void onCollisionBegin(const std::shared_ptr<platform::Node>& other) override {
        if (touched && other) touched->push_back(other.get());
    }
};

// Where the prizes are laid on the heap, a little apart from each other.
const Spot kPrizeSpots[] = {{"宝箱50", -1.25f, -5.55f}, {"宝箱50", 1.35f, -5.35f}, {"宝箱10", 0.2f, -5.45f},
                            {"如意", -0.25f, -6.15f},   {"炸弹", -0.55f, -5.2f},   {"钻石", -2.05f, -5.9f},
                            {"钻石", -0.95f, -6.3f},   {"钻石", 0.95f, -6.2f},    {"钻石", 2.05f, -5.75f}};

bool isPrize(const std::string& kind) { return kind != "金币"; }

// The save record's `_items` form: per kind, six numbers per item.
using Items = Dict<std::string, std::vector<int32_t>>;

}  // namespace

HeapBuilder::HeapBuilder(std::string assetsDir, uint64_t seed, HeapSpec spec)
    : assetsDir_(std::move(assetsDir)), seed_(seed), spec_(std::move(spec)) {}

HeapResult HeapBuilder::build(const std::function<void(const std::string&)>& progress) {
    HeapResult result;
    auto say = [&](const std::string& s) {
        if (progress) progress(s);
    };
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("sg-heap-" + std::to_string(::getpid()));

    // The machine: one whole game at a time, headless, on a save folder of its own.
    std::unique_ptr<GameSession> session;
    auto run = [&](int n) {
        session->run(n);
        result.frames += n;
    };
    auto closeSession = [&] {
        if (!session) return;
        session.reset();
        GameSession::resetProcessState();
        std::filesystem::remove_all(dataDir);
    };
    // Starts a game as a player does (start-up, menu, the game page) on `seed`,
    // with the board built from `layout`; the random prize drops are called off.
    auto openSession = [&](uint64_t seed, const Items& layout, bool held) -> bool {
        closeSession();
        CommandLine cl;
        cl.engine.headless = true;
        cl.engine.width = 640;
        cl.engine.height = 1136;
        cl.engine.seed = seed;
        cl.assetsDir = assetsDir_;
        cl.dataDir = dataDir.string();
        session = std::make_unique<GameSession>(cl);
        if (!session->start()) {
            result.error = session->error();
            return false;
        }
        run(1);
        Main* main = session->main();
        for (int i = 0; i < 600 && !(main->pages->currPage && main->pages->currPage->className() == "Menu"); ++i)
            run(1);
        run(30);
        Const::userStorage->_items = layout;
        Const::d3->holdMovingParts(held);
        main->pages->show("Game", Dir::None, 0.f, {});
        run(1);
        Const::game->delays->clearAll();
        return true;
    };

    // 1. Coins rain onto the running machine (no wounds for the roles meanwhile):
    // most on the deck before the turntable, the rest on the turntable around
    // its keep. 2. The pushers shove the heap about for a while, and what they
    // push off is made good by more rain, until the machine holds more coins
    // than the layout needs after a run.
    if (!openSession(seed_, Items{}, false)) return result;
    Const::game->伤害 = 0;
    Draws draws(seed_);

    auto dropCoin = [&](float x, float y, float z) {
        Const::d3->addItem("金币", {x, y, z}, {draws.range(0, 360), draws.range(0, 360), draws.range(0, 360)}, false);
    };
    const int coinsWanted = spec_.counts.at("金币");
    auto coinsOnBoard = [&] {
        int n = 0;
        for (const auto& rb : *Const::d3->items)
            if (rb->node() && rb->node()->name() == "金币") ++n;
        return n;
    };
    for (int pass = 0; pass < 10; ++pass) {
        const int missing = coinsWanted + 40 - coinsOnBoard();
        if (missing <= 0) break;
        for (int i = 0; i < missing + 80; ++i) {
            if (draws.next() < 0.62) {
                dropCoin(draws.range(-2.45f, 2.45f), 2.2f, draws.range(-6.5f, -2.9f));
            } else {
                const float a = draws.range(0, 6.2831855f), r = std::sqrt(draws.range(0.8f * 0.8f, 2.45f * 2.45f));
                dropCoin(r * std::sin(a), 2.6f, r * std::cos(a));
            }
            run(2);
        }
        run(60 * 30);
        say("machine ran, " + std::to_string(coinsOnBoard()) + " coins");
    }
    // 3. The machine stops in the pose a new game starts in: the blocks drawn back
    // at the end of a stroke, then the turntable round to 0 degrees.
    {
        D3& d3 = *Const::d3;
        NodePtr blocks = d3.container->find("底座动");
        for (int i = 0; i < 60 * 20 && blocks->localPosition().z != 0.75f; ++i) run(1);
        Const::game->tweens->clear(blocks);
        for (int i = 0; i < 60 * 31; ++i) {
            const float before = d3.转台角度.y;
            run(1);
            if (d3.转台角度.y < before) break;  // passed a whole turn
        }
        d3.holdMovingParts(true);
        d3.转台角度 = {0, 0, 0};
        d3.转台旋转 = platform::Quat::euler(d3.转台角度);
        d3.转台->setLocalRotation(d3.转台旋转);
        run(1);
    }

    auto settle = [&](int maxFrames) {
        int quiet = 0;
        for (int i = 0; i < maxFrames && quiet < 60; ++i) {
            run(1);
            quiet = platform::Physics::stats().awake == 0 ? quiet + 1 : 0;
        }
    };
    auto inBox = [&](Vec3 p) {
        return p.x >= spec_.minX && p.x <= spec_.maxX && p.y >= spec_.minY && p.y <= spec_.maxY &&
               p.z >= spec_.minZ && p.z <= spec_.maxZ;
    };
    // On the drawn-back blocks' front edge (z -1.35, top 0.5), where a coin the
    // pushers left hanging falls off at the least touch: no operator leaves one there.
    auto teetering = [](Vec3 p) { return p.y > 0.45f && p.z > -1.7f && p.z < -1.05f; };
    auto remove = [&](const std::shared_ptr<Rigidbody>& rb) {
        if (platform::Node* n = rb->node()) n->destroy();
        std::erase(*Const::d3->items, rb);
    };
    auto prizeAt = [&](const Spot& s) {
        Const::d3->addItem(s.kind, {s.x, 0.9f, s.z}, {draws.range(0, 20), draws.range(0, 360), draws.range(0, 20)},
                           false);
    };
    // 4. The prizes on the heap near the front edge.
    for (const Spot& s : kPrizeSpots) prizeAt(s);
    settle(60 * 20);
    say("prizes laid");

    // A new game builds the board from the saved layout in a world of its own,
    // every item awake and placed to a ten-thousandth, in the layout's order,
    // beside a line-up of roles its seed chose: the heap must hold itself up
    // then, not only in the world it settled in. Starts a new game held still on
    // `layout` and answers how far the furthest item went between its first and
    // its tenth second (an item gone counts as far).
    auto stillness = [&](uint64_t seed, const Items& layout) {
        if (!openSession(seed, layout, true)) return 1e9f;
        run(59);
        std::vector<std::pair<NodePtr, Vec3>> before;
        for (const auto& rb : *Const::d3->items) before.emplace_back(rb->node()->ptr(), rb->node()->localPosition());
        run(60 * 9);
        float moved = 0;
        for (const auto& [n, p] : before)
            moved = std::max(moved, n->destroyed() ? 1e9f : length(n->localPosition() - p));
        return moved;
    };

    // A new game on a running machine, on `layout`: where the items lay that rose
    // more than kMaxClimb above it within the game's first twenty seconds (the
    // pushers sweep the deck from the first stroke, and a coin lying where their
    // pile rides up is not where an operator leaves one) or that touched a role
    // (the heap alone must not wear the roles down), and the highest rise.
    struct Climb {
        float rise = 0;
        int roleTouches = 0;  // items that touched a role
        std::vector<Vec3> from;
    };
    auto climb = [&](uint64_t seed, const Items& layout) {
        Climb c;
        if (!openSession(seed, layout, false)) return c;
        Const::game->伤害 = 0;
        std::vector<const platform::Node*> touched;
        if (Const::d3->roles)
            for (const auto& role : *Const::d3->roles)
                if (role && role->body()) role->body()->addComponent<RoleTouches>()->touched = &touched;
        struct Track {
            NodePtr node;
            Vec3 from;
            float rise = 0;
            bool touchedRole = false;
        };
        std::vector<Track> tracks;
        for (const auto& rb : *Const::d3->items) tracks.push_back({rb->node()->ptr(), rb->node()->localPosition()});
        for (int f = 0; f < 60 * 20; ++f) {
            run(1);
            for (const platform::Node* n : touched)
                for (Track& t : tracks)
                    if (t.node.get() == n) t.touchedRole = true;
            touched.clear();
            for (Track& t : tracks) {
                if (!t.node) continue;
                if (t.node->destroyed() || t.node->localPosition().y < -1.f) {
                    t.node = nullptr;  // collected over the edge
                    continue;
                }
                t.rise = std::max(t.rise, t.node->localPosition().y - t.from.y);
            }
        }
        for (const Track& t : tracks) {
            c.rise = std::max(c.rise, t.rise);
            if (t.rise > kMaxClimb || t.touchedRole) c.from.push_back(t.from);
            if (t.touchedRole) ++c.roleTouches;
        }
        return c;
    };

    // 5. Trimmed to the stated composition and extent, settled again, until
    // nothing changes and new games built from the layout stay where it lies.
    float moved = 1e9f;
    for (int round = 0; round < 40; ++round) {
        std::map<std::string, std::vector<std::shared_ptr<Rigidbody>>> byKind;
        bool changed = false;
        for (const auto& rb : std::vector<std::shared_ptr<Rigidbody>>(*Const::d3->items)) {
            const platform::Node* n = rb->node();
            if (!n) continue;
            const Vec3 p = n->localPosition();
            const bool wanted = spec_.counts.count(n->name()) > 0;
            const bool inBand = !isPrize(n->name()) || (p.z >= spec_.prizeMinZ && p.z <= spec_.prizeMaxZ);
            if (!wanted || !inBox(p) || !inBand || teetering(p)) {
                remove(rb);
                changed = true;
                continue;
            }
            byKind[n->name()].push_back(rb);
        }
        for (const auto& [kind, want] : spec_.counts) {
            auto& have = byKind[kind];
            // Only items that still have a live node count.
            std::erase_if(have, [](const auto& rb) { return !rb->node() || rb->node()->destroyed(); });
            // The highest lie loosest: they go first.
            std::sort(have.begin(), have.end(), [](const auto& a, const auto& b) {
                return a->node()->localPosition().y > b->node()->localPosition().y;
            });
            while (static_cast<int>(have.size()) > want) {
                remove(have.front());
                have.erase(have.begin());
                changed = true;
            }
            for (int missing = want - static_cast<int>(have.size()); missing > 0; --missing) {
                changed = true;
                if (kind == "金币") {
                    // Spread thin over the deck and the plate:
                    // a layer laid on the heap holds, a mound does not.
                    dropCoin(draws.range(-2.4f, 2.4f), 0.9f, draws.range(-6.6f, -1.8f));
                    run(3);
                } else {
                    std::vector<Spot> spots;
                    for (const Spot& s : kPrizeSpots)
                        if (kind == s.kind) spots.push_back(s);
                    prizeAt(spots[static_cast<size_t>(draws.next() * static_cast<double>(spots.size())) % spots.size()]);
                }
            }
        }
        if (!changed) {
            // 6. The layout written is one that new games on three seeds in a
            // row have held still. Where one does not, the heap settles on in
            // that game's world and the trimming goes on there.
            Const::d3->saveItems();
            const Items layout = *Const::userStorage->_items;
            int held = 0;
            for (uint64_t proofSeed = 1; proofSeed <= 3; ++proofSeed) {
                moved = stillness(proofSeed, layout);
                if (!session) return result;
                if (moved >= 0.002f) break;
                ++held;
            }
            say("proof: " + std::to_string(held) + " of 3 new games held the layout");
            // ... and on which the running machine piles nothing up on the first
            // strokes. Where it does, the climbers leave a new held game on the
            // layout, and the trimming goes on there.
            for (uint64_t proofSeed = 1; held == 3 && proofSeed <= 3; ++proofSeed) {
                const Climb c = climb(proofSeed, layout);
                if (!session) return result;
                if (c.from.empty()) continue;
                say("proof: a new game on a running machine lifted an item by " + std::to_string(c.rise) + ", " +
                    std::to_string(c.roleTouches) + " items touched a role");
                held = 0;
                if (!openSession(proofSeed, layout, true)) return result;
                for (const Vec3& p : c.from) {
                    std::shared_ptr<Rigidbody> nearest;
                    float best = 0.01f;
                    for (const auto& rb : *Const::d3->items) {
                        const float d = rb->node() ? length(rb->node()->localPosition() - p) : best;
                        if (d < best) {
                            best = d;
                            nearest = rb;
                        }
                    }
                    if (nearest) remove(nearest);
                }
            }
            if (held == 3) {
                for (const auto& [kind, list] : layout) result.counts[kind] = static_cast<int>(list.size() / 6);
                result.layoutJson =
                    JSON::Encode(layout, nullptr, EncodeOption::EncodeFields, BindingFlags::Default, JsonLayout{"", "", ""});
                break;
            }
            Const::game->伤害 = 0;
        }
        settle(60 * 20);
        say("trim round " + std::to_string(round + 1));
    }
    result.ok = result.counts == spec_.counts && moved < 0.002f;
    if (!result.ok && result.error.empty())
        result.error = moved >= 0.002f ? "the heap does not come to rest (an item moved " + std::to_string(moved) + ")"
                                       : "the heap does not reach its composition";
    closeSession();
    return result;
}
