/*
 * Walks the broadphase's pairs and tests their contacts, sharing the tests among threads when
 * there are helpers and enough pairs that test alone. The first walk then only lists visits;
 * testAlone runs the shareable ones, and a second walk in the same order tests the rest and
 * replays the noted manifold changes. The thread's testing_ pointer links the steps: while it is
 * set, getNewManifold and releaseManifold note their change on that visit instead of touching the
 * list.
 */
#include "platform/physics/pair_dispatcher.h"

#include <LinearMath/btPoolAllocator.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace platform::physics_detail {
namespace {

using Config = CoherentCollisionConfiguration;

// Pairs per piece of work handed out: tests differ a hundredfold in cost (a
// contact kept costs little, a full test much), so pieces are small.
constexpr int pairsPerPiece = 16;

}  // namespace

thread_local PairDispatcher::Visit* PairDispatcher::testing_ = nullptr;

void PairDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                               btDispatcher*) {
    btBroadphasePairArray& all = pairs->getOverlappingPairArray();
    visits_.clear();
    alone_.clear();
    const bool helped = helpers_.helpers() > 0;
    for (int i = 0; i < all.size(); ++i) {
        btBroadphasePair& pair = all[i];
        if (Config::knownApart(pair)) continue;
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!needsCollision(a, b)) continue;
        if (!helped) {
            // One thread (the browser): Bullet's walk, tested as it goes.
            Config::test(pair, *this, info);
            continue;
        }
        // A new pair's algorithm is made on the caller's thread, in the walk.
        const bool alone = pair.m_algorithm && Config::testsAlone(pair.m_algorithm);
        // An index, not a pointer: visits_ may move its elements as it grows.
        if (alone) alone_.push_back(int(visits_.size()));
        visits_.push_back({&pair, alone});
    }
    // At least one pair is required even if the setting is 0, so an empty alone_ never counts as
    // shared; alert() reads the result before the next tests.
    sharedLast_ = helped && alone_.size() >= size_t(std::max(1, sharedAtLeast_));
    if (sharedLast_) testAlone(info);
    for (Visit& v : visits_) {
        if (!v.alone || !sharedLast_) {
            Config::test(*v.pair, *this, info);
            continue;
        }
        // Replayed in the order noted, since both kinds of change depend on the list as it stands:
        // with 10 manifolds listed, a new one gets index 10, and Bullet's release moves the last
        // one into the gap.
        for (int k = 0; k < v.changes; ++k) {
            btPersistentManifold* m = v.change[k].manifold;
            if (v.change[k].made) {
                m->m_index1a = m_manifoldsPtr.size();
                m_manifoldsPtr.push_back(m);
            } else {
                btCollisionDispatcher::releaseManifold(m);
            }
        }
    }
}

// The pairs that test alone, on the caller and the helpers at once.
void PairDispatcher::testAlone(const btDispatcherInfo& info) {
    laneStats_.assign(size_t(helpers_.helpers()) + 1, LaneStats{});
    const int count = int(alone_.size());
    // Rounded up so the remainder gets a piece: 40 pairs make 3 pieces, the last covering 32 to
    // 39.
    helpers_.forEach((count + pairsPerPiece - 1) / pairsPerPiece, [&](int piece, int lane) {
        Config::counting = &laneStats_[size_t(lane)].counts;
        const int end = std::min(count, (piece + 1) * pairsPerPiece);
        for (int k = piece * pairsPerPiece; k < end; ++k) {
            Visit& v = visits_[size_t(alone_[size_t(k)])];
            testing_ = &v;
            Config::test(*v.pair, *this, info);
        }
        // The caller is lane 0 and goes on to the second walk, where a pointer left set would turn
        // direct list changes into notes.
        testing_ = nullptr;
        Config::counting = nullptr;
    });
    for (const LaneStats& s : laneStats_) Config::stats += s.counts;
    shared_ += count;
}

btPersistentManifold* PairDispatcher::getNewManifold(const btCollisionObject* a, const btCollisionObject* b) {
    if (!testing_) return btCollisionDispatcher::getNewManifold(a, b);
    // As Bullet's, but entered into the list after the walk.
    const btScalar breaking =
        (m_dispatcherFlags & CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD)
            ? btMin(a->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                    b->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold))
            : gContactBreakingThreshold;
    const btScalar processing = btMin(a->getContactProcessingThreshold(), b->getContactProcessingThreshold());
    void* mem = nullptr;
    {
        // The lanes share the pool, so only the allocation is locked; the manifold is built
        // outside the lock.
        const std::lock_guard<std::mutex> lock(pool_);
        mem = m_persistentManifoldPoolAllocator->allocate(sizeof(btPersistentManifold));
    }
    if (!mem) mem = btAlignedAlloc(sizeof(btPersistentManifold), 16);
    auto* m = new (mem) btPersistentManifold(a, b, 0, breaking, processing);
    // Not in the list yet: the second walk sets the real index.
    m->m_index1a = -1;
    note(m, true);
    return m;
}

void PairDispatcher::releaseManifold(btPersistentManifold* manifold) {
    if (!testing_) {
        btCollisionDispatcher::releaseManifold(manifold);
        return;
    }
    // The manifold stays listed and its memory allocated until the replay.
    note(manifold, false);
}

void PairDispatcher::note(btPersistentManifold* manifold, bool made) {
    // testsAlone promises at most one of each.
    if (testing_->changes == 2) std::abort();
    testing_->change[testing_->changes++] = {manifold, made};
}

}  // namespace platform::physics_detail
