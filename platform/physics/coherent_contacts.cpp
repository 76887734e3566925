#include "platform/physics/coherent_contacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <new>
#include <typeinfo>

#include "platform/physics/face_contacts.h"

namespace platform::physics_detail {
namespace {

using Config = CoherentCollisionConfiguration;

// The gap between two convex shapes that do not touch (negative if they do).
btScalar gapBetween(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    struct Closest : btDiscreteCollisionDetectorInterface::Result {
        btScalar gap = -1;
        void setShapeIdentifiersA(int, int) override {}
        void setShapeIdentifiersB(int, int) override {}
        void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override { gap = depth; }
    } closest;
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(static_cast<const btConvexShape*>(a->getCollisionShape()),
                          static_cast<const btConvexShape*>(b->getCollisionShape()), &simplex, nullptr);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = a->getWorldTransform();
    in.m_transformB = b->getWorldTransform();
    gjk.getClosestPoints(in, closest, nullptr);
    return closest.gap;
}

// The pairs found apart, each with the travel of its two bodies (added up) that
// may close its gap; a pair's entry is named by its index + 1 in the broadphase
// pair's spare field (which Bullet clears for every new pair and otherwise leaves
// alone), and belongs to the pair's algorithm (an entry whose owner is
// not the pair's algorithm says nothing). Small and in one block: the walk over
// thousands of pairs apart reads these instead of the bodies and the algorithms.
struct Apart {
    double limit;
    int a, b;  // body slots
    const btCollisionAlgorithm* owner;
};
std::vector<Apart> apartPairs;
std::vector<int> freeApart;
thread_local btBroadphasePair* currentPair = nullptr;  // the pair this thread is testing

// Counts go to the thread's own statistics while several threads test.
CoherenceStats& counts() { return Config::counting ? *Config::counting : Config::stats; }

// A convex pair's contact, tested in full only when the pair has moved relative to
// itself. The pair holds a manifold only while it touches: most pairs of a heap
// are neighbours whose boxes overlap and whose shapes do not, and every manifold
// is visited by every walk over the world's contacts at every sub-step.
class CoherentConvexAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CoherentConvexAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                            const btCollisionObjectWrapper* b, btConvexPenetrationDepthSolver* pd)
        : btActivatingCollisionAlgorithm(ci, a, b), pd_(pd), manifold_(ci.m_manifold), owned_(!ci.m_manifold) {
        // Its entry is taken now, while one thread makes algorithms: tests may run
        // on several at once and the list must not grow under them.
        if (!freeApart.empty()) {
            apart_ = freeApart.back();
            freeApart.pop_back();
        } else {
            apart_ = int(apartPairs.size());
            apartPairs.push_back({0, 0, 0, nullptr});
        }
    }

    ~CoherentConvexAlgorithm() override {
        if (owned_ && manifold_) m_dispatcher->releaseManifold(manifold_);
        if (apart_ >= 0 && size_t(apart_) < apartPairs.size()) {
            apartPairs[size_t(apart_)] = {0, 0, 0, nullptr};
            freeApart.push_back(apart_);
        }
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        const btTransform rel = a->getWorldTransform().inverseTimes(b->getWorldTransform());
        if (tested_ && Config::tolerance > 0) {
            const btScalar moved = (rel.getOrigin() - rel_.getOrigin()).length();
            // How far the turn since can move a point at unit distance: at most the
            // Frobenius norm of the change of the rotation matrix.
            btScalar turn2 = 0;
            for (int i = 0; i < 3; ++i) turn2 += (rel.getBasis()[i] - rel_.getBasis()[i]).length2();
            const btScalar turn = btSqrt(turn2);
            if (moved <= Config::tolerance && turn <= Config::turnTolerance) {
                // The same features touch (or nothing does): bring the old points up
                // to the bodies' new placement, dropping those that came apart.
                if (manifold_ && manifold_->getNumContacts() > 0) {
                    out->setPersistentManifold(manifold_);
                    out->refreshContactPoints();
                    releaseIfApart();
                } else if (gap_ > 0) {
                    passOver(a, b, gap_ - moved - turn * radiusB_);
                }
                ++counts().reused;
                return;
            }
            // Apart by `gap_` when last tested: no point of b has come nearer to a
            // than moved + turn × b's radius since.
            if (gap_ > 0 && moved + turn * radiusB_ < gap_) {
                passOver(a, b, gap_ - moved - turn * radiusB_);
                ++counts().reused;
                return;
            }
        }
        btScalar gap = -1;
        const bool measured = fullTest(a, b, info, out, gap);
        rel_ = rel;
        tested_ = true;
        ++counts().tests;
        gap_ = 0;
        if (manifold_->getNumContacts() == 0 && Config::tolerance > 0) {
            ++counts().separated;
            // Kept a little short of the contact distance so that contacts start in time.
            const btScalar slack = manifold_->getContactBreakingThreshold() + btScalar(0.002);
            gap_ = (measured ? gap : gapBetween(a, b)) - slack;
            btVector3 centre;
            b->getCollisionShape()->getBoundingSphere(centre, radiusB_);
            radiusB_ += centre.length();
        }
        passOver(a, b, gap_);
        releaseIfApart();
    }

    btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b, const btDispatcherInfo& info,
                                   btManifoldResult* out) override {
        btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 1);
        ci.m_manifold = manifold_;
        return btConvexConvexAlgorithm(manifold_, ci, nullptr, nullptr, pd_, 0, 3)
            .calculateTimeOfImpact(a, b, info, out);
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && owned_) manifolds.push_back(manifold_);
    }

private:
    // The pair's contact points, on its manifold. Returns true with `gap` set to
    // the distance between the two shapes when the test measured it.
    bool fullTest(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo& info,
                  btManifoldResult* out, btScalar& gap) {
        if (!manifold_) manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
        out->setPersistentManifold(manifold_);
        if (Config::faceContacts && faceContacts(a, b, out)) {
            out->refreshContactPoints();
            ++counts().faces;
            return false;
        }
        const bool measured = closestPoints(a, b, out, gap);
        if (!measured) {
            // Bullet's general convex test, on this pair's manifold.
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 1);
            ci.m_manifold = manifold_;
            btConvexConvexAlgorithm(manifold_, ci, a, b, pd_, 0, 3).processCollision(a, b, info, out);
        }
        // Bullet's test refreshes only manifolds of its own.
        out->refreshContactPoints();
        return measured;
    }

    // What Bullet's convex test does for a pair that is not two polyhedra (a coin
    // and anything): one GJK run whose closest points the manifold takes if they
    // lie within its contact distance. Run without the test's distance cut-off, it
    // gives the same points and, for a pair apart, the gap between the two as
    // well, which would otherwise take a second run. Returns false, doing nothing,
    // for the pairs Bullet tests another way.
    bool closestPoints(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, btManifoldResult* out,
                       btScalar& gap) {
        const auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
        const auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
        if (sa->isPolyhedral() && sb->isPolyhedral()) return false;
        const int ta = sa->getShapeType(), tb = sb->getShapeType();
        const auto roundEnded = [](int t) { return t == CAPSULE_SHAPE_PROXYTYPE || t == SPHERE_SHAPE_PROXYTYPE; };
        if (roundEnded(ta) && roundEnded(tb) && (ta == CAPSULE_SHAPE_PROXYTYPE || tb == CAPSULE_SHAPE_PROXYTYPE)) return false;
        btVoronoiSimplexSolver simplex;
        btGjkPairDetector gjk(sa, sb, &simplex, pd_);
        gjk.setMinkowskiA(sa);
        gjk.setMinkowskiB(sb);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = a->getWorldTransform();
        in.m_transformB = b->getWorldTransform();
        in.m_maximumDistanceSquared = BT_LARGE_FLOAT;
        // The manifold drops what lies beyond its contact distance.
        gjk.getClosestPoints(in, *out, nullptr);
        gap = gjk.getCachedSeparatingDistance();
        return true;
    }

    // The near callback passes this pair over until its bodies have travelled
    // `gap` between them (nothing if the gap is not positive).
    void passOver(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, btScalar gap) {
        // Only a pair's own algorithm, not one of a compound's parts.
        if (!currentPair || currentPair->m_algorithm != this) return;
        const int ia = a->getCollisionObject()->getUserIndex(), ib = b->getCollisionObject()->getUserIndex();
        const auto& t = Config::travel;
        if (ia < 0 || ib < 0 || size_t(ia) >= t.size() || size_t(ib) >= t.size()) return;
        apartPairs[size_t(apart_)] = {gap > 0 ? double(gap) + t[size_t(ia)] + t[size_t(ib)] : -1.0, ia, ib, this};
        currentPair->m_internalTmpValue = apart_ + 1;
    }

    // A pair found apart gives its manifold back (a shared one is the owner's).
    void releaseIfApart() {
        if (!owned_ || !manifold_ || manifold_->getNumContacts() > 0) return;
        m_dispatcher->releaseManifold(manifold_);
        manifold_ = nullptr;
    }

    btConvexPenetrationDepthSolver* pd_;
    btPersistentManifold* manifold_;
    bool owned_;
    btTransform rel_;
    btScalar gap_ = 0, radiusB_ = 0;
    bool tested_ = false;
    int apart_ = -1;  // entry in apartPairs
};

struct CoherentCreateFunc : btCollisionAlgorithmCreateFunc {
    explicit CoherentCreateFunc(btConvexPenetrationDepthSolver* pd) : pd_(pd) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CoherentConvexAlgorithm));
        return new (mem) CoherentConvexAlgorithm(ci, a, b, pd_);
    }
    btConvexPenetrationDepthSolver* pd_;
};

btDefaultCollisionConstructionInfo constructionInfo() {
    btDefaultCollisionConstructionInfo info;
    // A heap of a few thousand coins has some tens of thousands of pairs.
    info.m_defaultMaxPersistentManifoldPoolSize = 16384;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 16384;
    info.m_customCollisionAlgorithmMaxElementSize = int(sizeof(CoherentConvexAlgorithm));
    return info;
}

}  // namespace

CoherentCollisionConfiguration::CoherentCollisionConfiguration()
    : btDefaultCollisionConfiguration(constructionInfo()), coherent_(new CoherentCreateFunc(m_pdSolver)) {}

CoherentCollisionConfiguration::~CoherentCollisionConfiguration() { delete coherent_; }

bool CoherentCollisionConfiguration::knownApart(const btBroadphasePair& pair) {
    const int k = pair.m_internalTmpValue - 1;
    if (k < 0 || size_t(k) >= apartPairs.size() || !pair.m_algorithm) return false;
    const Apart& p = apartPairs[size_t(k)];
    if (p.owner != pair.m_algorithm || travel[size_t(p.a)] + travel[size_t(p.b)] >= p.limit) return false;
    ++counts().reused;
    ++counts().passed;
    return true;
}

bool CoherentCollisionConfiguration::testsAlone(const btCollisionAlgorithm* algorithm) {
    return typeid(*algorithm) == typeid(CoherentConvexAlgorithm);
}

void CoherentCollisionConfiguration::test(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                          const btDispatcherInfo& info) {
    currentPair = &pair;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    currentPair = nullptr;
}

void CoherentCollisionConfiguration::forget() {
    // Entries still owned by algorithms are kept (their owners free them).
    for (Apart& p : apartPairs) p.limit = -1;
    travel.clear();
}

btCollisionAlgorithmCreateFunc* CoherentCollisionConfiguration::getCollisionAlgorithmCreateFunc(int t0, int t1) {
    btCollisionAlgorithmCreateFunc* f = btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(t0, t1);
    return f == m_convexConvexCreateFunc ? coherent_ : f;
}

}  // namespace platform::physics_detail
