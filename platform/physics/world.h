#pragma once
// Internal to platform/physics: the Bullet world behind Physics, Rigidbody and the
// colliders. Only this folder's .cpp files include it; World's members are
// defined across world.cpp and the world_*.cpp files, one concept a file (see
// world.cpp).
#include <btBulletDynamicsCommon.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/pair_dispatcher.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/node.h"

namespace platform::physics_detail {

// Bullet's world, with its predictive contacts (made for fast bodies and used by
// the step that made them) released at the end of that step, so that no contact
// outlives a body removed between steps, and without Bullet's islands: the awake
// bodies and their contacts are solved as one group.
class BulletWorld : public btDiscreteDynamicsWorld {
public:
    BulletWorld(PairDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), pairDispatcher_(dispatcher) {}
    void dropPredictiveContacts() { releasePredictiveContacts(); }

    // Time spent in each phase (milliseconds).
    PhysicsStats::Times times;

protected:
    void performDiscreteCollisionDetection() override;
    void calculateSimulationIslands() override;
    void solveConstraints(btContactSolverInfo& info) override;

private:
    PairDispatcher* pairDispatcher_;
    std::vector<btCollisionObject*> moving_;
    std::vector<btPersistentManifold*> touching_;
};

// One body of the world: a node with a Rigidbody (dynamic or kinematic), or a node
// whose colliders have no body above them (static).
struct Record {
    uint64_t id = 0;
    std::weak_ptr<Node> node;
    Node* nodeRaw = nullptr;
    Rigidbody* rb = nullptr;  // null: static
    std::vector<Collider*> colliders;
    bool shapeDirty = true;

    std::shared_ptr<btCollisionShape> shape;                // what the body uses
    std::vector<std::shared_ptr<btCollisionShape>> parts;  // children of a compound
    std::unique_ptr<btRigidBody> body;                      // declared last: destroyed first
    btTransform principal = btTransform::getIdentity();    // body frame in the node's frame
    btVector3 inertia{0, 0, 0};
    float mass = 0;
    bool inWorld = false;
    int layer = 0;
    uint32_t matrixVersion = 0;
    size_t componentCount = SIZE_MAX;
    bool hasListeners = false;
    // A listener that has just entered the world (or just started listening):
    // what it touches at its next contact pass is its footing, not a new touch.
    bool footingPending = false;

    // Dynamic: the node's local placement as last written by the world.
    Vec3 lastLocalPos{};
    Quat lastLocalRot{};
    Node* lastParent = nullptr;
    // Kinematic and static: the node's world placement last applied to the body.
    Vec3 lastWorldPos{};
    Quat lastWorldRot{};
    // Kinematic motion of this frame, spread over its sub-steps.
    bool kinMoving = false;
    btTransform kinFrom, kinTo;
    bool writeNode = false;  // movePosition / moveRotation: the node follows the body
    Vec3 nodeTargetPos{};
    Quat nodeTargetRot{};

    // Resting.
    bool resting = false;
    float restTime = 0;
    btTransform anchor = btTransform::getIdentity();  // where a jittering body has stayed
    float anchorTime = 0;
    bool carried = false;  // touched by a moving kinematic body this sub-step
    bool awakeThisFrame = false;
    bool repair = false;   // woke: its pairs with bodies that cannot move must be found again

    int stillFrames = 0;   // kinematic: frames since it last moved

    // Riding: a dynamic body at rest on a moving kinematic body (or on another rider
    // of it) travels with it as a kinematic passenger until something disturbs it.
    Record* carrier = nullptr;
    Record* carrierCandidate = nullptr;  // this sub-step's moving support
    btTransform rideOffset = btTransform::getIdentity();  // in the carrier's frame
    float rideTime = 0;
    int riders = 0;  // as a carrier
    bool riding() const { return carrier != nullptr; }

    bool kinematicActive() const { return isKinematic() && stillFrames < 2; }
    // Can take part in a collision: a moving or movable body, or one that listens.
    // A kinematic body that has stood still for a while is as good as static.
    bool active() const {
        if (hasListeners || kinematicActive()) return true;
        if (!isDynamic() || resting) return false;
        return !riding() || carrier->kinematicActive();
    }

    // Travel (see CoherentCollisionConfiguration::travel): the body's slot while
    // it is in the world, its placement when its travel was last counted, and how
    // far its farthest point lies from its origin.
    int slot = -1;
    btTransform counted = btTransform::getIdentity();
    btScalar reach = 0;

    bool isDynamic() const { return rb && !rb->isKinematic(); }
    bool isKinematic() const { return rb && rb->isKinematic(); }
};

class World {
public:
    static World& get();

    void bodyAttached(Rigidbody* rb);
    void bodyDetached(Rigidbody* rb);
    void colliderAttached(Collider* c);
    void colliderDetached(Collider* c);
    void bodyChanged(Rigidbody* rb);
    void colliderChanged(Collider* c);

    void step(float dt);
    void reset();
    void stepInner(float dt);

    Vec3 velocity(const Rigidbody* rb) const;
    Vec3 angularVelocity(const Rigidbody* rb) const;
    bool sleeping(const Rigidbody* rb) const;

    PhysicsSettings settings;
    std::array<uint32_t, 32> matrix;
    uint32_t matrixVersion = 1;  // bodies re-enter the broadphase when it changes
    PhysicsStats stats() const;

private:
    World();
    void create();
    void destroyAll();

    void processPending();
    void assignCollider(Collider* c);
    Record* recordOf(Node* n) const;
    Record& makeRecord(Node* n, Rigidbody* rb);
    void removeRecord(Record* r);
    void detachCollider(Record* r, Collider* c);

    bool buildBody(Record& r);
    std::shared_ptr<btCollisionShape> primitive(const Collider& c, Vec3 scale);
    void addToWorld(Record& r);
    void removeFromWorld(Record& r);

    void refresh(Record& r);
    void adoptTouches(Record& r);
    // The touches of the next contact pass that involve r are known, not reported.
    void takeFooting(Record& r);
    void teleport(Record& r, const btTransform& t);
    btTransform nodeTransform(const Record& r) const;

    void subStep(int k, int n);
    void scanManifolds();
    void wakeAhead();
    void settleBodies();
    void freeze(Record& r);
    void wake(Record& r, int64_t* reason = nullptr);
    void ride(Record& r, Record& carrier);
    void unride(Record& r);
    void dropRiders(const Record& carrier, bool repairOnly);
    static Record* movingCarrier(Record& o);
    bool supportedBy(const btPersistentManifold& m, bool aIsUpper, int np) const;
    void wakeTouching(const btCollisionObject* o);

    void countTravel(Record& r);
    std::vector<int> freeSlots_;

    void writeBack();
    void deliverEvents();

    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<PairDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<BulletWorld> world_;
    // Keeps no pairs between bodies that cannot move (resting, static) and do not
    // listen: a heap at rest then costs Bullet nothing per pair.
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    } pairFilter_;
    bool purgePairs_ = false;
    void purgeIdlePairs();
    void repairPairs();

    std::vector<std::unique_ptr<Record>> records_;  // creation order: the simulation's order
    std::unordered_map<const Node*, Record*> byNode_;  // lookup only, never walked
    uint64_t nextId_ = 1;
    std::vector<std::weak_ptr<Component>> pendingBodies_, pendingColliders_;
    std::unordered_map<std::string, std::weak_ptr<btCollisionShape>> shapeCache_;

    PhysicsStats::Wakes wakes_;
    int64_t rests_ = 0, rides_ = 0;
    double worldMs_ = 0;
    double accumulator_ = 0;
    int64_t subSteps_ = 0, frames_ = 0;
    int footingPending_ = 0;  // records whose footing the next contact pass takes

    // Touches of pairs that involve a listener (record ids, smaller first, sorted),
    // with the last sub-step the pair touched.
    struct Touch {
        std::pair<uint64_t, uint64_t> ids;
        int64_t last = 0;
        bool operator<(const Touch& o) const { return ids < o.ids; }
    };
    std::vector<Touch> touchPrev_, touchNow_;
    const Touch* knownTouch(std::pair<uint64_t, uint64_t> ids) const;
    struct Event {
        std::shared_ptr<Node> a, b;
        uint64_t ida, idb;
    };
    std::vector<Event> events_;
};

// Shared by the world's files.
inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 vec(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quat quat(const btQuaternion& q) {
    return Quat{float(q.x()), float(q.y()), float(q.z()), float(q.w())}.normalized();
}

inline Record* recordOfObject(const btCollisionObject* o) { return static_cast<Record*>(o->getUserPointer()); }

// Bullet keeps contact points a little apart; within 2 mm counts as touching.
inline bool touching(const btPersistentManifold& m, float within = 0.002f) {
    for (int j = 0; j < m.getNumContacts(); ++j)
        if (m.getContactPoint(j).getDistance() <= within) return true;
    return false;
}

inline double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace platform::physics_detail
