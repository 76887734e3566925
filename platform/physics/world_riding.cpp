// Riding: a body at rest on a moving kinematic body (or on another of its
// riders) travels with it as a kinematic passenger, until something that does
// not travel with them disturbs it.
#include "platform/physics/world.h"

namespace platform::physics_detail {

Record* World::movingCarrier(Record& o) {
    Record* k = o.riding() ? o.carrier : &o;
    if (!k->isKinematic()) return nullptr;
    const btRigidBody& b = *k->body;
    return b.getLinearVelocity().length2() > 1e-8f || b.getAngularVelocity().length2() > 1e-8f ? k : nullptr;
}

void World::ride(Record& r, Record& carrier) {
    btRigidBody& b = *r.body;
    r.rideOffset = carrier.body->getWorldTransform().inverseTimes(b.getWorldTransform());
    // A kinematic passenger: moved with its carrier at every sub-step, pushing what
    // it meets, costing no solver work; its pairs with the carrier and the carrier's
    // other passengers are dropped.
    b.setMassProps(0, btVector3(0, 0, 0));
    b.updateInertiaTensor();
    b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                        btCollisionObject::CF_KINEMATIC_OBJECT);
    b.forceActivationState(DISABLE_DEACTIVATION);
    b.setInterpolationWorldTransform(b.getWorldTransform());
    r.carrier = &carrier;
    ++carrier.riders;
    r.rideTime = 0;
    r.restTime = 0;
    ++rides_;
    purgePairs_ = true;
}

void World::unride(Record& r) {
    btRigidBody& b = *r.body;
    const btRigidBody& c = *r.carrier->body;
    const btVector3 v = c.getVelocityInLocalPoint(b.getCenterOfMassPosition() - c.getCenterOfMassPosition());
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(r.mass, r.inertia);
    b.updateInertiaTensor();
    b.setGravity(r.rb && r.rb->useGravity() ? world_->getGravity() : btVector3(0, 0, 0));
    b.forceActivationState(ACTIVE_TAG);
    b.setLinearVelocity(v);
    b.setAngularVelocity(c.getAngularVelocity());
    --r.carrier->riders;
    r.carrier = nullptr;
    r.rideTime = 0;
    r.anchor = b.getWorldTransform();
    r.anchorTime = 0;
    r.repair = true;
}

// The riders of a carrier that leaves the world step off; those of a carrier that
// starts moving again after standing still get their pairs back.
void World::dropRiders(const Record& carrier, bool repairOnly) {
    if (carrier.riders == 0) return;
    for (auto& rp : records_)
        if (rp->carrier == &carrier) {
            if (repairOnly) rp->repair = true;
            else unride(*rp);
        }
}

// The body of the manifold's side `aIsUpper` lies on the other and friction can
// hold it there: some contact's normal points up from the lower body to the upper
// one, tilted less than the pair's friction allows (a body on a slope too steep
// for it slides down and must not be carried rigidly).
bool World::supportedBy(const btPersistentManifold& m, bool aIsUpper, int np) const {
    const btVector3 g = world_->getGravity();
    if (g.length2() == 0) return true;  // no weight: whatever touches it is carried
    const btVector3 upward = -g.normalized();
    for (int j = 0; j < np; ++j) {
        const btManifoldPoint& pt = m.getContactPoint(j);
        // The normal on B points from B towards A.
        const btScalar up = pt.m_normalWorldOnB.dot(upward) * (aIsUpper ? 1 : -1);
        if (up <= 0) continue;
        // Held when tan(tilt) < friction, with a margin.
        const btScalar mu = btScalar(0.8) * pt.m_combinedFriction;
        const btScalar side2 = btMax(btScalar(0), 1 - up * up);
        if (side2 < mu * mu * up * up) return true;
    }
    return false;
}

}  // namespace platform::physics_detail
