#pragma once
// Internal to platform/physics. Bullet's dispatcher walks the broadphase's pairs
// one after the other, testing each pair's contact. This one tests the pairs whose
// test touches nothing but the pair itself (see CoherentCollisionConfiguration::
// testsAlone) on helper threads as well, and gives the same results to the bit as
// the walk on one thread: the one thing such a test changes beyond its own pair is
// the dispatcher's list of manifolds, whose order the solver and the contact walk
// follow. A manifold made or given back on a helper is therefore entered into or
// taken out of the list afterwards, in the walk's order.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/physics/coherent_contacts.h"
#include "platform/physics/helper_threads.h"

namespace platform::physics_detail {

class PairDispatcher : public btCollisionDispatcher {
public:
    explicit PairDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}

    // Threads testing contacts, the caller's included (at least 1), and the
    // fewest pairs to test in a sub-step for which the helpers are used.
    void setThreads(int threads, int sharedAtLeast) {
        helpers_.resize(threads - 1);
        sharedAtLeast_ = sharedAtLeast;
    }
    // Pairs tested on several threads at once, since the dispatcher was made.
    int64_t shared() const { return shared_; }
    // The contact tests are coming (the broadphase is about to run): the helpers
    // are woken now if the last sub-step's tests were shared.
    void alert() {
        if (sharedLast_) helpers_.alert();
    }

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override;
    void releaseManifold(btPersistentManifold* manifold) override;

private:
    // A pair to test this sub-step, in the walk's order; for one tested on the
    // helpers, what it did to the list of manifolds, in the order it did it (a
    // test makes at most one manifold and gives back at most one).
    struct Visit {
        btBroadphasePair* pair;
        bool alone;
        int changes = 0;
        struct Change {
            btPersistentManifold* manifold;
            bool made;
        } change[2];
    };
    void testAlone(const btDispatcherInfo& info);
    void note(btPersistentManifold* manifold, bool made);

    std::vector<Visit> visits_;
    std::vector<int> alone_;  // visits tested on the helpers
    // Each lane's counts on a cache line of its own: they change at every test.
    struct alignas(64) LaneStats {
        CoherenceStats counts;
    };
    std::vector<LaneStats> laneStats_;
    int64_t shared_ = 0;
    bool sharedLast_ = false;
    int sharedAtLeast_ = 1;
    std::mutex pool_;  // the manifold pool, while the helpers test
    HelperThreads helpers_;
    // The visit a thread is testing while the helpers are at work.
    static thread_local Visit* testing_;
};

}  // namespace platform::physics_detail
