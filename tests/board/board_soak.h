#pragma once
// A long run of the board with a finger held on the play area the whole time,
// from the built-in heap of a new save: coins fired every ten frames, prizes
// dropping, roles killed and replaced, the drum struck whenever it is full and
// the dialogs that play opens answered as a player would. Every frame it checks
// that what is counted as on the board really lies on it; every two minutes,
// and at the end, that the saved layout is the board; and at the end that the
// next launch rebuilds the same board.
//
// What counts as a fault:
//   - an item whose centre stays inside one of the board's solid parts (deck,
//     base plate, housing, walls, a sliding block, the turntable, a role) for
//     three checks running, a third of a second;
//   - an item that goes below the floor from inside the board's edges (through
//     the deck or the plate) or behind the back wall;
//   - an item outside the board's bounds for more than a few seconds (caught on
//     something, never reaching the collection line);
//   - an item still counted after it fell below the collection line;
//   - a loose body under the board that is not one of its items;
//   - a collected prize whose presentation never ends;
//   - a saved layout that is not the board: other kinds or counts, a place off
//     by more than half a saved unit, or another orientation.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/drum_bar.h"
#include "board/moneys.h"
#include "framework/run_stats.h"
#include "platform/store/prefs.h"
#include "tests/board/board_fixture.h"
#include "ui/btn.h"

namespace board_test {

struct BoardSoak : BoardTest {
    // Seeded 7; SOAK_SEED=N runs the same play on another seed.
    BoardSoak() {
        const char* seed = std::getenv("SOAK_SEED");
        engineOptions.seed = seed ? std::strtoull(seed, nullptr, 10) : 7;
    }

    // The board's edges: the deck and the base plate span x ±2.75 between the
    // front edge (z -6.98) and the back wall (z 2.77); the side walls reach out
    // to ±2.91 and the back wall to 2.97. Items may lie on top of those.
    static constexpr float kInnerX = 2.75f, kOuterX = 2.91f;
    static constexpr float kFrontZ = -6.98f, kBackZ = 2.77f, kOuterBackZ = 2.97f;
    // An item held by its neighbours may hang over the open edges of the plate
    // (the front, the sides without the wall): a coin by up to its radius, and
    // one on top of such a coin, held down at its inner end by the heap, by as
    // much again (a coin's radius is 0.22).
    static constexpr float kOverhang = 0.45f;
    // Below every floor the board has, the tilted plate's front edge included.
    static constexpr float kBelowFloor = -0.7f;
    // How deep an item's centre may lie in a part before it counts as inside.
    static constexpr float kDepth = 0.05f;
    // Frames an item may spend outside the bounds: a fired coin flying in, an
    // item falling off an edge to the collection line.
    static constexpr int kOutsideFrames = 180;
    static constexpr int kMaxReports = 25;
    static constexpr int kCaughtChecks = 3;
    // Half a saved unit, and the single-precision rounding of the product that
    // is rounded to it.
    static constexpr float kHalfUnit = 0.00005f + 1e-6f;

    struct Track {
        NodePtr node;
        Vec3 lastAbove{};  // the last place at or above the floor band
        int outside = 0;
        bool below = false;
        int insideFor = 0;  // consecutive checks that found it inside a part
        bool insideReported = false;
        int64_t seen = 0;
    };

    // Where the items that went below the floor went: over the front edge,
    // off a side of the plate, over a side wall or the back wall, or thrown
    // clear of the board altogether (a coin bounced high off a heap).
    struct Exits {
        int64_t front = 0, plateSide = 0, wallSide = 0, thrown = 0;
    };

    std::unordered_map<platform::Node*, Track> tracks;
    Exits exits;
    int64_t faults = 0;
    int64_t saveChecks = 0;
    int64_t insideChecks = 0;  // checks that found an item inside a part
    size_t mostItems = 0;
    int dialogFrames = 0;
    std::string dialog;

    void fault(const std::string& what) {
        ++faults;
        if (faults <= kMaxReports) ADD_FAILURE() << "frame " << frame() << ": " << what;
    }
    static std::string at(Vec3 p) {
        char b[80];
        std::snprintf(b, sizeof b, "(%.3f, %.3f, %.3f)", p.x, p.y, p.z);
        return b;
    }

    // ---------------------------------------------------------------- solids

    // The centre lies more than kDepth inside the collider's shape.
    static bool inside(const platform::Collider& c, Vec3 world) {
        const Vec3 p = c.node()->inverseTransformPoint(world) - c.center;
        const float a[3] = {p.x, p.y, p.z};
        using K = platform::Collider::Kind;
        switch (c.kind()) {
            case K::Box: {
                const Vec3 h = static_cast<const platform::BoxCollider&>(c).size * 0.5f;
                return std::fabs(p.x) < h.x - kDepth && std::fabs(p.y) < h.y - kDepth && std::fabs(p.z) < h.z - kDepth;
            }
            case K::Cylinder: {
                const auto& cy = static_cast<const platform::CylinderCollider&>(c);
                const int d = static_cast<int>(cy.direction);
                const float r2 = a[0] * a[0] + a[1] * a[1] + a[2] * a[2] - a[d] * a[d];
                const float r = cy.radius - kDepth;
                return std::fabs(a[d]) < cy.height * 0.5f - kDepth && r > 0 && r2 < r * r;
            }
            case K::Capsule: {
                const auto& ca = static_cast<const platform::CapsuleCollider&>(c);
                const int d = static_cast<int>(ca.direction);
                const float half = std::max(0.f, ca.height * 0.5f - ca.radius);
                const float along = std::clamp(a[d], -half, half);
                float r2 = 0;
                for (int k = 0; k < 3; ++k) {
                    const float v = k == d ? a[k] - along : a[k];
                    r2 += v * v;
                }
                const float r = ca.radius - kDepth;
                return r > 0 && r2 < r * r;
            }
            case K::Sphere: {
                const float r = static_cast<const platform::SphereCollider&>(c).radius - kDepth;
                return r > 0 && dot(p, p) < r * r;
            }
            case K::ConvexHull:
                return false;
        }
        return false;
    }

    // The shapes of the board's parts: every live collider under the board that
    // does not belong to a loose body.
    std::vector<platform::Collider*> solids() const {
        std::vector<platform::Collider*> all, out;
        d3()->container->getComponentsInChildren(all, false);
        for (platform::Collider* c : all) {
            const auto* rb = c->node()->getComponentInParent<platform::Rigidbody>();
            if (rb && !rb->isKinematic()) continue;
            if (c->node()->activeInHierarchy()) out.push_back(c);
        }
        return out;
    }

    // ---------------------------------------------------------------- checks

    // Where each item is, and where those that went below the floor went; with
    // `withSolids`, also that none lies inside a part of the board.
    void checkItems(bool withSolids) {
        const int64_t now = frame();
        const std::vector<platform::Collider*> parts = withSolids ? solids() : std::vector<platform::Collider*>{};
        size_t live = 0;
        for (const auto& rb : *d3()->items) {
            platform::Node* n = rb->node();
            if (!n || n->destroyed()) continue;
            ++live;
            Track& t = tracks[n];
            const Vec3 p = n->localPosition();
            if (!t.node) {
                t.node = n->ptr();
                t.lastAbove = p;
            }
            t.seen = now;
            if (p.y < -2.f) fault(n->name() + " below the collection line is still on the board at " + at(p));
            if (p.y >= kBelowFloor) {
                t.lastAbove = p;
                t.below = false;
            } else if (!t.below) {
                t.below = true;
                wentBelow(*n, t.lastAbove);
            }
            const bool within = std::fabs(p.x) <= std::max(kOuterX, kInnerX + kOverhang) &&
                                p.z >= kFrontZ - kOverhang && p.z <= kOuterBackZ && p.y >= kBelowFloor;
            t.outside = within ? 0 : t.outside + 1;
            if (t.outside == kOutsideFrames) fault(n->name() + " is caught outside the board at " + at(p));
            if (!withSolids) continue;
            const platform::Collider* in = nullptr;
            for (const platform::Collider* c : parts)
                if (inside(*c, n->position())) {
                    in = c;
                    break;
                }
            t.insideFor = in ? t.insideFor + 1 : 0;
            if (in) ++insideChecks;
            // A part made or moved onto an item pushes it out within a few frames;
            // one still inside three checks later is caught, and is reported once.
            if (t.insideFor == kCaughtChecks && !t.insideReported) {
                t.insideReported = true;
                fault(n->name() + " at " + at(p) + " is caught inside " + in->node()->path());
            }
        }
        mostItems = std::max(mostItems, live);
        // Items that left since the last check leave the tracks.
        for (auto it = tracks.begin(); it != tracks.end();) it = it->second.seen == now ? std::next(it) : tracks.erase(it);
    }

    void wentBelow(const platform::Node& n, Vec3 p) {
        const bool side = std::fabs(p.x) > kInnerX - kDepth;
        if (p.z < kFrontZ + kDepth) ++exits.front;
        else if (side && p.z < -4.f) ++exits.plateSide;  // the plate has no side walls
        else if (p.z > kOuterBackZ || std::fabs(p.x) > kOuterX) ++exits.thrown;
        else if (side && p.z <= kBackZ) ++exits.wallSide;
        else fault(n.name() + " went below the floor from inside the board, at " + at(p));
    }

    // Every loose body under the board is one of its items.
    void checkBodies() {
        std::unordered_set<const platform::Rigidbody*> known;
        for (const auto& rb : *d3()->items) known.insert(rb.get());
        std::vector<platform::Rigidbody*> bodies;
        d3()->container->getComponentsInChildren(bodies);
        for (const platform::Rigidbody* rb : bodies)
            if (!rb->isKinematic() && !known.count(rb))
                fault("a loose body that is no item: " + rb->node()->path() + " at " + at(rb->node()->localPosition()));
    }

    // The saved layout as the store holds it, against the board as it was when
    // it was saved (`board`, the item nodes by kind in the board's order) and
    // the prizes then waiting to be paid (kept after the board's items).
    void checkSave(const std::map<std::string, std::vector<std::pair<NodePtr, Vec3>>>& board,
                   const std::vector<std::string>& waiting) {
        ++saveChecks;
        const std::string text = platform::Prefs::getString(Const::storageKey());
        const auto record = nlohmann::json::parse(text, nullptr, false);
        if (record.is_discarded() || !record.contains("_items") || !record["_items"].is_object()) {
            fault("the stored save holds no layout");
            return;
        }
        std::map<std::string, size_t> savedCounts, boardCounts;
        for (const auto& [kind, nodes] : board) boardCounts[kind] = nodes.size();
        for (const std::string& kind : waiting) ++boardCounts[kind];
        for (const auto& [kind, list] : record["_items"].items()) {
            if (list.size() % 6 != 0) fault("the saved list of " + kind + " is not in groups of six");
            savedCounts[kind] = list.size() / 6;
            const auto found = board.find(kind);
            if (found == board.end()) continue;
            for (size_t i = 0; i < found->second.size() && i * 6 + 5 < list.size(); ++i) {
                const platform::Node& n = *found->second[i].first;
                float v[6];
                for (size_t k = 0; k < 6; ++k) v[k] = static_cast<float>(list[i * 6 + k].get<int32_t>()) * 0.0001f;
                const Vec3 p = found->second[i].second;
                if (std::fabs(p.x - v[0]) > kHalfUnit || std::fabs(p.y - v[1]) > kHalfUnit ||
                    std::fabs(p.z - v[2]) > kHalfUnit)
                    fault(kind + " lies at " + at(p) + ", saved off by " + std::to_string(p.x - v[0]) + ", " +
                          std::to_string(p.y - v[1]) + ", " + std::to_string(p.z - v[2]) + " (" +
                          std::to_string(list[i * 6].get<int32_t>()) + ", " + std::to_string(list[i * 6 + 1].get<int32_t>()) +
                          ", " + std::to_string(list[i * 6 + 2].get<int32_t>()) + ")");
                const platform::Quat saved = platform::Quat::euler(v[3], v[4], v[5]);
                if (!platform::sameRotation(saved, n.localRotation(), 1e-4f))
                    fault(kind + " at " + at(p) + " is saved with another orientation");
            }
        }
        EXPECT_EQ(savedCounts, boardCounts) << "the saved kinds and counts are those of the board";
    }

    // ---------------------------------------------------------------- the player

    // The drum is struck as soon as it is full; the dialogs that play opens are
    // read and answered (the lottery's reel runs by itself).
    void play() {
        Popups& popups = *main->popups;
        if (!popups.stack.empty()) {
            Popup* top = popups.stack.back();
            if (top->className() != dialog) {
                dialog = top->className();
                dialogFrames = 0;
                if (dialog == "Gift" || dialog == "Pause") fault("the " + dialog + " dialog opened");
            }
            if (++dialogFrames % 45 != 0 || dialog == "Choujiang") return;
            for (const char* button : {"lingqu", "close", "ok", "back", "cancel"})
                if (NodePtr b = top->container->find(button); b && b->activeInHierarchy()) {
                    input.pointerId(1).click(frame(), b->path());
                    return;
                }
            return;
        }
        dialog.clear();
        const DrumBar& drum = *game()->drumBar;
        if (userStorage->drum >= 1.f && drum.drum->enabled && !d3()->正在掀底板 && frame() % 30 == 0)
            input.pointerId(1).click(frame(), game()->container->find("top/drumBar/drum")->path());
    }

    // Pauses (which saves the board), lets the record write itself, compares the
    // store with the board and plays on.
    void saveAndCompare() {
        game()->pause();
        std::map<std::string, std::vector<std::pair<NodePtr, Vec3>>> board;
        for (const NodePtr& n : itemNodes()) board[n->name()].emplace_back(n, n->localPosition());
        const std::vector<std::string> waiting = d3()->waitingPrizes();
        frames(1);
        checkSave(board, waiting);
        // Nothing moves while the game is paused.
        for (const auto& [kind, nodes] : board)
            for (const auto& [n, p] : nodes)
                if (length(n->localPosition() - p) > 1e-6f) fault(kind + " moved in a paused game, from " + at(p));
        game()->resume();
    }

    static int64_t prizeCount() {
        int64_t n = 0;
        for (const auto& [kind, count] : RunStats::prizes) n += count;
        return n;
    }

    // ---------------------------------------------------------------- the run

    void run(int frameCount) {
        showGame();
        // Enough coins that the launcher never runs dry: the gift never opens.
        userStorage->setItem("金币", 100000);
        main->moneys->set();
        const int64_t fired0 = RunStats::coinsFired, collected0 = RunStats::coinsCollected;
        const int64_t killed0 = RunStats::rolesKilled, drums0 = RunStats::drumsStruck, prizes0 = prizeCount();
        input.pointerId(0).down(frame(), kArea);
        for (int f = 1; f <= frameCount; ++f) {
            frames(1);
            play();
            if (!game()->running()) continue;  // a dialog holds the game
            checkItems(f % 10 == 0);
            if (f % 60 == 0) checkBodies();
            if (f % 7200 == 0) saveAndCompare();
        }
        input.pointerId(0).up(frame(), kArea);
        // The finger lifted, the prizes still rising are presented and every
        // dialog is answered.
        for (int i = 0; i < 60 * 30 && (!d3()->itemGos.empty() || !main->popups->stack.empty()); ++i) {
            frames(1);
            play();
            if (game()->running()) checkItems(false);
        }
        EXPECT_TRUE(d3()->itemGos.empty()) << d3()->itemGos.size() << " prizes still wait for their presentation";
        for (int i = 0; i < 60; ++i) {
            frames(1);
            checkItems(i == 59);
        }
        checkBodies();
        saveAndCompare();

        const int64_t fired = RunStats::coinsFired - fired0, collected = RunStats::coinsCollected - collected0;
        const int64_t prizes = prizeCount() - prizes0;
        EXPECT_GT(fired, frameCount / 10 * 8 / 10) << "the launcher kept firing";
        std::printf("[board soak] %d frames: %lld coins fired, %lld collected, %lld prizes; lost %lld off the plate's "
                    "sides, %lld over the side walls, %lld thrown clear; %lld roles killed, %lld drums struck; at most %zu items; "
                    "%lld save checks; %lld faults; %lld checks found an item inside a part\n",
                    frameCount, static_cast<long long>(fired), static_cast<long long>(collected),
                    static_cast<long long>(prizes), static_cast<long long>(exits.plateSide),
                    static_cast<long long>(exits.wallSide), static_cast<long long>(exits.thrown),
                    static_cast<long long>(RunStats::rolesKilled - killed0),
                    static_cast<long long>(RunStats::drumsStruck - drums0), mostItems,
                    static_cast<long long>(saveChecks), static_cast<long long>(faults),
                    static_cast<long long>(insideChecks));

        // The next launch rebuilds the board the save holds, place for place.
        std::vector<std::pair<std::string, Vec3>> before;
        for (const NodePtr& n : itemNodes()) before.emplace_back(n->name(), n->localPosition());
        stopGame();
        startGame();
        for (int i = 0; i < 600 && !(main->pages->currPage && main->pages->currPage->className() == "Menu"); ++i)
            frames(1);
        main->pages->show("Game", Dir::None, 0.f, {});
        ASSERT_TRUE(d3()->items.has_value());
        std::map<std::string, std::vector<Vec3>> restored;
        for (const NodePtr& n : itemNodes()) restored[n->name()].push_back(n->localPosition());
        std::map<std::string, size_t> next;
        size_t misplaced = 0;
        for (const auto& [kind, p] : before) {
            const size_t i = next[kind]++;
            if (i >= restored[kind].size() || length(restored[kind][i] - p) > 0.0001f) ++misplaced;  // half a unit on each axis
        }
        EXPECT_EQ(itemCount(), before.size());
        EXPECT_EQ(misplaced, 0u) << "items restored elsewhere than they lay";
    }
};

}  // namespace board_test
