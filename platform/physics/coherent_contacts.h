#pragma once
// Internal to platform/physics. Bullet recomputes the contact of every convex pair
// at every sub-step. Most pairs of a heap keep their placement relative to each
// other from step to step, also while the heap is carried or shoved as a whole: for
// those the contact points found last time are still right, and refreshing them is
// enough. This collision configuration gives convex pairs an algorithm that runs
// the full test only when the pair has moved relative to itself since its last one,
// and a near callback that passes over the pairs known to be apart.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace platform::physics_detail {

struct CoherenceStats {
    int64_t tests = 0;   // full contact tests
    int64_t reused = 0;  // sub-steps a pair kept its contacts
    int64_t separated = 0;  // full tests that found the pair apart
    int64_t faces = 0;      // full tests done as a face-on-face touch (face_contacts.h)
    int64_t passed = 0;     // sub-steps a pair apart was passed over unlooked at (of reused)

    CoherenceStats& operator+=(const CoherenceStats& o) {
        tests += o.tests;
        reused += o.reused;
        separated += o.separated;
        faces += o.faces;
        passed += o.passed;
        return *this;
    }
};

class CoherentCollisionConfiguration : public btDefaultCollisionConfiguration {
public:
    CoherentCollisionConfiguration();
    ~CoherentCollisionConfiguration() override;
    btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) override;

    // How far a pair may move relative to itself before it is tested again (set
    // from the world's settings before each step).
    static inline float tolerance = 0.001f;      // scene units
    static inline float turnTolerance = 0.002f;  // radians
    static inline bool faceContacts = true;  // flat coins on faces found directly
    static inline CoherenceStats stats;
    // Where a thread counts instead of stats while pairs are tested on several.
    static inline thread_local CoherenceStats* counting = nullptr;

    // How far any point of each body may have moved since the world was made, by
    // the body's slot (its collision object's user index), kept by the world. A
    // pair found apart by a gap is passed over without a look at either body while
    // the two have travelled less than the gap between them.
    static inline std::vector<double> travel;
    // A pair found apart whose bodies have not travelled the gap between them
    // since: nothing to test (counted as passed over).
    static bool knownApart(const btBroadphasePair& pair);
    // Whether the pair's algorithm is this configuration's convex one. Its test
    // reads the two bodies, writes the pair and its own manifold, makes and gives
    // back manifolds through the dispatcher (at most one of each) and counts into
    // its thread's statistics: it may run beside other such tests on other
    // threads.
    static bool testsAlone(const btCollisionAlgorithm* algorithm);
    // Bullet's near callback for one pair: its algorithm found or made, its
    // contact tested.
    static void test(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    // Forgets the pairs known to be apart and the bodies' slots (a new world).
    static void forget();

private:
    btCollisionAlgorithmCreateFunc* coherent_;
};

}  // namespace platform::physics_detail
