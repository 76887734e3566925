#include "platform/physics/coherent_contacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <new>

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

class CoherentConvexAlgorithm : public btConvexConvexAlgorithm {
public:
    using btConvexConvexAlgorithm::btConvexConvexAlgorithm;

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
                if (auto* m = const_cast<btPersistentManifold*>(getManifold()); m && m->getNumContacts() > 0) {
                    out->setPersistentManifold(m);
                    out->refreshContactPoints();
                }
                ++Config::stats.reused;
                return;
            }
            // Apart by `gap_` when last tested: no point of b has come nearer to a
            // than moved + turn × b's radius since.
            if (gap_ > 0 && moved + turn * radiusB_ < gap_) {
                ++Config::stats.reused;
                return;
            }
        }
        fullTest(a, b, info, out);
        rel_ = rel;
        tested_ = true;
        ++Config::stats.tests;
        gap_ = 0;
        const btPersistentManifold* m = getManifold();
        if ((!m || m->getNumContacts() == 0) && Config::tolerance > 0) {
            ++Config::stats.separated;
            // Kept a little short of the contact distance so that contacts start in time.
            const btScalar slack = (m ? m->getContactBreakingThreshold() : btScalar(0.02)) + btScalar(0.002);
            gap_ = gapBetween(a, b) - slack;
            btVector3 centre;
            b->getCollisionShape()->getBoundingSphere(centre, radiusB_);
            radiusB_ += centre.length();
        }
    }

private:
    void fullTest(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo& info,
                  btManifoldResult* out) {
        // The first test makes the manifold.
        if (auto* m = const_cast<btPersistentManifold*>(getManifold()); m && Config::faceContacts) {
            out->setPersistentManifold(m);
            if (faceContacts(a, b, out)) {
                out->refreshContactPoints();
                ++Config::stats.faces;
                return;
            }
        }
        btConvexConvexAlgorithm::processCollision(a, b, info, out);
    }

    btTransform rel_;
    btScalar gap_ = 0, radiusB_ = 0;
    bool tested_ = false;
};

struct CoherentCreateFunc : btCollisionAlgorithmCreateFunc {
    explicit CoherentCreateFunc(btConvexPenetrationDepthSolver* pd) : pd_(pd) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CoherentConvexAlgorithm));
        return new (mem) CoherentConvexAlgorithm(ci.m_manifold, ci, a, b, pd_, 0, 3);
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

btCollisionAlgorithmCreateFunc* CoherentCollisionConfiguration::getCollisionAlgorithmCreateFunc(int t0, int t1) {
    btCollisionAlgorithmCreateFunc* f = btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(t0, t1);
    return f == m_convexConvexCreateFunc ? coherent_ : f;
}

}  // namespace platform::physics_detail
