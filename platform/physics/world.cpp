// The physics world: its making and unmaking, the frame's step (components
// brought in, bodies refreshed from their nodes, fixed sub-steps, nodes written
// back, events told) and the queries and figures it answers. The parts of the
// step live beside it, one concept a file: world_records (which nodes are
// bodies), world_bodies (Bullet shapes and bodies), world_sync (nodes to bodies
// and back), world_pairs (the broadphase's pairs), bullet_world (detection and
// the solver hand-over), world_contacts (the contact walk), world_rest (resting
// and waking), world_riding (passengers of moving bodies), world_events (the
// collision events).
#include "platform/physics/world.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/physics/coherent_contacts.h"
#include "platform/physics/contact_solver.h"

namespace platform::physics_detail {

// Made on first use, so a component may attach itself before anything has set up physics.
World& World::get() {
    // Never destroyed: components may be released during static destruction.
    static World* w = new World;
    return *w;
}

// All bits set means that every layer meets every other.
World::World() {
    matrix.fill(0xffffffffu);
    create();
}

void World::create() {
    config_ = std::make_unique<CoherentCollisionConfiguration>();
    dispatcher_ = std::make_unique<PairDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<ContactSolver>();
    world_ = std::make_unique<BulletWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    // Resting bodies keep their boxes; only moving ones are refreshed.
    world_->setForceUpdateAllAabbs(false);
    world_->getPairCache()->setOverlapFilterCallback(&pairFilter_);
    CoherentCollisionConfiguration::forget();
    freeSlots_.clear();
}

// Bullet holds raw pointers to the bodies and the components hold raw pointers to the records, so
// both are cut before the records go. The Bullet objects then follow in the reverse of the order
// in create(), each one released before those it points to. Nobody is woken on the way, since
// every body leaves.
void World::destroyAll() {
    for (auto& r : records_) {
        if (r->inWorld) world_->removeRigidBody(r->body.get());
        if (r->rb) r->rb->record = nullptr;
        for (Collider* c : r->colliders) c->record = nullptr;
    }
    records_.clear();
    byNode_.clear();
    pendingBodies_.clear();
    pendingColliders_.clear();
    touchPrev_.clear();
    touchNow_.clear();
    events_.clear();
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
    shapeCache_.clear();
}

void World::reset() {
    // Components that still exist are built again at the next frame.
    std::vector<std::weak_ptr<Component>> bodies, colliders;
    // Gathered before destroyAll(), which frees the records that know the components. Weak
    // pointers let a component that dies before the next frame drop out of the queue.
    for (auto& r : records_) {
        if (r->rb) bodies.push_back(r->rb->weak_from_this());
        for (Collider* c : r->colliders) colliders.push_back(c->weak_from_this());
    }
    destroyAll();
    settings = PhysicsSettings{};
    matrix.fill(0xffffffffu);
    ++matrixVersion;
    accumulator_ = 0;
    subSteps_ = frames_ = 0;
    wakes_ = {};
    rests_ = rides_ = 0;
    worldMs_ = 0;
    // These counters are static, so making a new world would not set them back.
    CoherentCollisionConfiguration::stats = {};
    nextId_ = 1;
    create();
    pendingBodies_ = std::move(bodies);
    pendingColliders_ = std::move(colliders);
}

// Times the whole step and takes away what Bullet's three phases gained meanwhile: a step of 5 ms
// with 1, 2 and 1 ms in the phases leaves 1 ms for the world's own work. The earlier times are
// copied, whereas the later ones are read in place.
void World::step(float dt) {
    const auto t0 = std::chrono::steady_clock::now();
    const PhysicsStats::Times before = world_->times;
    stepInner(dt);
    const PhysicsStats::Times& after = world_->times;
    worldMs_ += msSince(t0) - (after.broadphase - before.broadphase) - (after.contacts - before.contacts) -
                (after.solver - before.solver);
}

void World::stepInner(float dt) {
    ++frames_;
    processPending();
    // refresh may remove records' bodies but never records themselves.
    for (size_t i = 0; i < records_.size(); ++i) refresh(*records_[i]);
    world_->setGravity(bt(settings.gravity));
    btContactSolverInfo& si = world_->getSolverInfo();
    si.m_numIterations = std::max(1, settings.solverIterations);
    si.m_splitImpulse = true;
    si.m_splitImpulsePenetrationThreshold = settings.splitImpulseThreshold;
    CoherentCollisionConfiguration::tolerance = settings.contactReuseDistance;
    CoherentCollisionConfiguration::turnTolerance = settings.contactReuseAngle;
    CoherentCollisionConfiguration::faceContacts = settings.faceContacts;
    ContactSolver::oneTurnPointPerPair = settings.oneTurnPointPerPair;
    dispatcher_->setThreads(settings.contactThreads, settings.sharedContactsAtLeast);

    const double h = std::max(1e-4f, settings.subStep);
    accumulator_ += std::max(0.f, dt);
    const int n = int(std::floor(accumulator_ / h + 1e-4));
    accumulator_ = std::max(0.0, accumulator_ - n * h);
    for (int k = 1; k <= n; ++k) subStep(k, n);
    if (purgePairs_) purgeIdlePairs();
    if (n > 0) writeBack();
    else {
        // No time passed: kinematic targets wait for the next frame that has some.
        for (auto& r : records_) {
            if (r->kinMoving) {
                const btTransform from = r->kinFrom * r->principal.inverse();
                r->lastWorldPos = vec(from.getOrigin());
                r->lastWorldRot = quat(from.getRotation());
                r->kinMoving = false;
            }
            if (r->writeNode && r->rb) {
                Rigidbody::Pending& p = r->rb->pending();
                p.hasMovePosition = p.hasMoveRotation = true;
                p.movePosition = r->nodeTargetPos;
                p.moveRotation = r->nodeTargetRot;
                r->writeNode = false;
            }
        }
    }
    deliverEvents();
}

void World::subStep(int k, int n) {
    // Bodies woken since the last sub-step get their pairs back before collisions are looked for;
    // otherwise they would fall through what they lie on.
    repairPairs();
    // The share of the frame's move done after this sub-step: with two sub-steps 0.5, then 1.
    const float t = float(k) / float(n);
    for (auto& rp : records_) {
        Record& r = *rp;
        if (!r.kinMoving || !r.inWorld) continue;
        btTransform x;
        x.setOrigin(r.kinFrom.getOrigin().lerp(r.kinTo.getOrigin(), t));
        x.setRotation(k == n ? r.kinTo.getRotation() : r.kinFrom.getRotation().slerp(r.kinTo.getRotation(), t));
        // The last sub-step takes the target itself, so no rounding from the interpolation is left
        // over.
        if (k == n) x = r.kinTo;
        r.body->setWorldTransform(x);
    }
    // Riders follow in a second loop, because their carriers must have reached this sub-step's
    // placement first.
    for (auto& rp : records_)
        if (rp->riding() && rp->inWorld) rp->body->setWorldTransform(rp->carrier->body->getWorldTransform() * rp->rideOffset);
    // Resting and static bodies move only by code (teleport counts it).
    for (auto& rp : records_)
        if (rp->inWorld && rp->rb && !rp->resting) countTravel(*rp);
    // With 0 as the number of sub-steps, Bullet advances exactly once by the given time and leaves
    // its own time keeping aside; the accumulator in stepInner does that work.
    world_->stepSimulation(btScalar(settings.subStep), 0, btScalar(settings.subStep));
    world_->dropPredictiveContacts();
    ++subSteps_;
    // The order matters: the scan marks which bodies are carried and wakes the disturbed ones, and
    // settleBodies() then uses and clears those marks.
    scanManifolds();
    wakeAhead();
    settleBodies();
}

Vec3 World::velocity(const Rigidbody* rb) const {
    // A body that is not built yet or lies at rest reports zero; Rigidbody::velocity() adds the
    // waiting changes on top.
    auto* r = static_cast<const Record*>(rb->record);
    if (!r || !r->body || r->resting) return {};
    return vec(r->body->getLinearVelocity());
}

Vec3 World::angularVelocity(const Rigidbody* rb) const {
    auto* r = static_cast<const Record*>(rb->record);
    if (!r || !r->body || r->resting) return {};
    return vec(r->body->getAngularVelocity());
}

// Riders count as asleep too, although their nodes move with the carrier.
bool World::sleeping(const Rigidbody* rb) const {
    auto* r = static_cast<const Record*>(rb->record);
    return r && (r->resting || r->riding());
}

PhysicsStats World::stats() const {
    PhysicsStats s;
    for (const auto& r : records_) {
        if (!r->inWorld) continue;
        ++s.bodies;
        if (r->isDynamic()) {
            ++s.dynamic;
            if (r->resting) ++s.resting;
            else if (r->riding()) ++s.riding;
            else ++s.awake;
        }
    }
    s.manifolds = dispatcher_ ? dispatcher_->getNumManifolds() : 0;
    s.pairs = world_ ? world_->getPairCache()->getNumOverlappingPairs() : 0;
    s.subSteps = subSteps_;
    s.frames = frames_;
    s.wakes = wakes_;
    s.rests = rests_;
    s.rides = rides_;
    s.contactTests = CoherentCollisionConfiguration::stats.tests;
    s.contactsKept = CoherentCollisionConfiguration::stats.reused;
    s.contactsApart = CoherentCollisionConfiguration::stats.separated;
    s.contactFaces = CoherentCollisionConfiguration::stats.faces;
    s.contactsPassed = CoherentCollisionConfiguration::stats.passed;
    s.contactsShared = dispatcher_ ? dispatcher_->shared() : 0;
    if (world_) s.times = world_->times;
    s.times.world = worldMs_;
    return s;
}

}  // namespace platform::physics_detail
