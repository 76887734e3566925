// The direct face-on-face contacts against Bullet's general convex test (GJK with
// EPA) over many placements of a coin on a box and on another coin: where the
// direct test answers, its nearest point must be the general test's.
#include "platform/physics/face_contacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <random>

namespace {

using platform::physics_detail::faceContacts;

constexpr btScalar kThreshold = 0.02f;  // the manifold's contact distance

struct Answer {
    bool taken = false;
    int points = 0;
    btScalar nearest = BT_LARGE_FLOAT;  // smallest distance (negative: overlap)
    btVector3 normal{0, 0, 0};          // at the nearest point, on b towards a
};

struct Pair {
    btCollisionShape* a;
    btCollisionShape* b;
    btTransform ta, tb;

    Answer direct() const {
        btCollisionObject oa, ob;
        oa.setCollisionShape(a);
        ob.setCollisionShape(b);
        oa.setWorldTransform(ta);
        ob.setWorldTransform(tb);
        btCollisionObjectWrapper wa(nullptr, a, &oa, ta, -1, -1), wb(nullptr, b, &ob, tb, -1, -1);
        btPersistentManifold m(&oa, &ob, 0, kThreshold, kThreshold);
        btManifoldResult out(&wa, &wb);
        out.setPersistentManifold(&m);
        Answer r;
        r.taken = faceContacts(&wa, &wb, &out);
        r.points = m.getNumContacts();
        for (int i = 0; i < m.getNumContacts(); ++i) {
            const btManifoldPoint& p = m.getContactPoint(i);
            if (p.getDistance() < r.nearest) {
                r.nearest = p.getDistance();
                r.normal = p.m_normalWorldOnB;
            }
        }
        return r;
    }

    Answer general() const {
        struct Closest : btDiscreteCollisionDetectorInterface::Result {
            Answer r;
            void setShapeIdentifiersA(int, int) override {}
            void setShapeIdentifiersB(int, int) override {}
            void addContactPoint(const btVector3& normal, const btVector3&, btScalar depth) override {
                r.taken = true;
                r.nearest = depth;
                r.normal = normal;
            }
        } closest;
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btGjkPairDetector gjk(static_cast<btConvexShape*>(a), static_cast<btConvexShape*>(b), &simplex, &epa);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = ta;
        in.m_transformB = tb;
        gjk.getClosestPoints(in, closest, nullptr);
        return closest.r;
    }
};

// A coin as the game's: radius 0.22, 0.08 thick, margin 0.02.
btCylinderShape makeCoin() {
    btCylinderShape c(btVector3(0.22f, 0.04f, 0.22f));
    c.setMargin(0.02f);
    return c;
}

btTransform tilted(const btVector3& at, btScalar tiltDegrees, btScalar towardsDegrees, btScalar spinDegrees) {
    const btScalar towards = btRadians(towardsDegrees);
    const btVector3 axis(btCos(towards), 0, btSin(towards));
    btQuaternion q(axis, btRadians(tiltDegrees));
    q *= btQuaternion(btVector3(0, 1, 0), btRadians(spinDegrees));
    return btTransform(q, at);
}

// Every placement the direct test takes (its answer d) must agree with the general one.
void expectAgreement(const Pair& p, const Answer& d, const char* what, int i) {
    if (!d.taken) return;
    const Answer g = p.general();
    auto show = [](const btTransform& t) {
        const btVector3 o = t.getOrigin(), y = t.getBasis().getColumn(1);
        return testing::Message() << "at (" << o.x() << ", " << o.y() << ", " << o.z() << ") axis (" << y.x() << ", "
                                  << y.y() << ", " << y.z() << ")";
    };
    SCOPED_TRACE(testing::Message() << what << " #" << i << " general " << g.nearest << " direct " << d.nearest << " ("
                                    << d.points << " points); a " << show(p.ta) << ", b " << show(p.tb));
    if (g.nearest > kThreshold + 3e-3f) {
        EXPECT_EQ(d.points, 0);
        return;
    }
    if (g.nearest < kThreshold - 1e-3f) {
        ASSERT_GT(d.points, 0);
    }
    if (d.points == 0) return;
    if (g.nearest > -0.003f) {
        // Apart or touching: the same nearest points.
        EXPECT_NEAR(d.nearest, g.nearest, 2e-3f);
        EXPECT_GT(d.normal.dot(g.normal), 0.97f);
    } else if (g.nearest > -0.03f) {
        // Overlapping: the general test parts them by the least move, the direct
        // one along the face's normal (the contact's own), which may be a little
        // longer.
        EXPECT_LT(d.nearest, 0.f);
        EXPECT_NEAR(d.nearest, g.nearest, 5e-3f);
    } else {
        EXPECT_LT(d.nearest, 0.f);
    }
}

TEST(FaceContacts, ACoinOnABoxAgreesWithTheGeneralTest) {
    btCylinderShape coin = makeCoin();
    btBoxShape box(btVector3(1.0f, 0.2f, 0.6f));
    box.setMargin(0.04f);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0, 1);
    int taken = 0;
    for (int i = 0; i < 4000; ++i) {
        // Mostly level or a little tilted, some standing, anywhere over and around the top.
        const float tilt = i % 4 == 0 ? 90 * u(rng) : i % 4 == 1 ? 90 : 25 * u(rng);
        const btVector3 at(-1.3f + 2.6f * u(rng), 0.2f + 0.25f * u(rng) - 0.06f, -0.9f + 1.8f * u(rng));
        Pair p{&coin, &box, tilted(at, tilt, 360 * u(rng), 360 * u(rng)), btTransform::getIdentity()};
        if (i % 2) std::swap(p.a, p.b), std::swap(p.ta, p.tb);
        const Answer d = p.direct();
        expectAgreement(p, d, "coin on box", i);
        taken += d.taken;
    }
    EXPECT_GT(taken, 1000);  // the test did exercise the direct path
}

TEST(FaceContacts, ACoinOnACoinAgreesWithTheGeneralTest) {
    btCylinderShape lower = makeCoin(), upper = makeCoin();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    int taken = 0;
    for (int i = 0; i < 4000; ++i) {
        const float tiltA = i % 3 == 0 ? 10 * u(rng) : 0;
        const float tiltB = i % 4 == 0 ? 90 * u(rng) : 30 * u(rng);
        const float r = 0.5f * u(rng), around = 6.2832f * u(rng);
        const btVector3 at(r * btCos(around), 0.08f + 0.12f * u(rng) - 0.03f, r * btSin(around));
        Pair p{&lower, &upper, tilted({0, 0, 0}, tiltA, 360 * u(rng), 360 * u(rng)),
               tilted(at, tiltB, 360 * u(rng), 360 * u(rng))};
        if (i % 2) std::swap(p.ta, p.tb);
        const Answer d = p.direct();
        expectAgreement(p, d, "coin on coin", i);
        taken += d.taken;
    }
    EXPECT_GT(taken, 1000);
}

// The cases the direct test must leave to the general one, and the footing it
// must give a coin lying flat.
TEST(FaceContacts, TakesOnlyClearFaceTouches) {
    btCylinderShape coin = makeCoin(), other = makeCoin();
    btBoxShape box(btVector3(1.0f, 0.2f, 0.6f));
    box.setMargin(0.04f);
    btSphereShape ball(0.2f);
    btCylinderShape tall(btVector3(0.2f, 0.5f, 0.2f));
    const btTransform id = btTransform::getIdentity();
    struct Case {
        const char* what;
        Pair pair;
        bool taken;
        int points;  // when taken
    };
    const Case cases[] = {
        {"flat on the middle of the box", {&coin, &box, tilted({0, 0.24f, 0}, 0, 0, 30), id}, true, 4},
        {"flat, hanging over the box's edge", {&coin, &box, tilted({0.9f, 0.24f, 0}, 0, 0, 0), id}, false, 0},
        {"standing against the box's side", {&coin, &box, tilted({1.22f, 0.1f, 0}, 0, 0, 0), id}, true, 2},
        {"flat on a coin, right on top", {&coin, &other, tilted({0, 0.08f, 0}, 0, 0, 10), id}, true, 4},
        {"flat on a coin, half over its rim", {&coin, &other, tilted({0.3f, 0.08f, 0}, 0, 0, 0), id}, true, 4},
        {"side by side on one level", {&coin, &other, tilted({0.44f, 0, 0}, 0, 0, 0), id}, false, 0},
        {"a ball on the box", {&ball, &box, tilted({0, 0.4f, 0}, 0, 0, 0), id}, false, 0},
        {"a tall cylinder on the box", {&tall, &box, tilted({0, 0.7f, 0}, 0, 0, 0), id}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer d = c.pair.direct();
        EXPECT_EQ(d.taken, c.taken);
        if (c.taken) {
            EXPECT_EQ(d.points, c.points);
        }
    }
}

}  // namespace
