// Resting and waking. A dynamic body that has stayed slow, or jittered in
// place, long enough rests: a fixed obstacle without mass, costing nothing per
// sub-step. It wakes when pressed, slid along, released by what held it, moved
// by code, or about to be hit by a fast body.
#include "platform/physics/world.h"

namespace platform::physics_detail {

void World::freeze(Record& r) {
    btRigidBody& b = *r.body;
    countTravel(r);  // its last sub-step's move
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    // A resting body is a fixed obstacle to the others: no mass, no island, no
    // integration, and Bullet skips its pairs with other fixed bodies.
    b.setMassProps(0, btVector3(0, 0, 0));
    b.updateInertiaTensor();
    b.forceActivationState(ISLAND_SLEEPING);
    r.resting = true;
    r.restTime = 0;
    ++rests_;
    purgePairs_ = true;
}

void World::wake(Record& r, int64_t* reason) {
    if (r.riding()) {
        if (reason) ++*reason;
        unride(r);
        return;
    }
    if (!r.resting) return;
    if (reason) ++*reason;
    btRigidBody& b = *r.body;
    b.setMassProps(r.mass, r.inertia);
    b.updateInertiaTensor();
    b.setGravity(r.rb && r.rb->useGravity() ? world_->getGravity() : btVector3(0, 0, 0));
    b.forceActivationState(ACTIVE_TAG);
    b.setDeactivationTime(0);
    r.resting = false;
    r.restTime = 0;
    r.anchor = b.getWorldTransform();
    r.anchorTime = 0;
    r.repair = true;
}

void World::wakeTouching(const btCollisionObject* o) {
    // Resting neighbours have no pairs with a body that cannot move: ask the
    // broadphase what lies around it.
    struct Around : btBroadphaseAabbCallback {
        World* w;
        const btCollisionObject* self;
        bool process(const btBroadphaseProxy* p) override {
            const auto* other = static_cast<const btCollisionObject*>(p->m_clientObject);
            if (other != self)
                if (Record* r = recordOfObject(other); r && r->resting) w->wake(*r, &w->wakes_.released);
            return true;
        }
    } around;
    around.w = this;
    around.self = o;
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    const btVector3 pad(0.02f, 0.02f, 0.02f);
    broadphase_->aabbTest(lo - pad, hi + pad, around);
}

// A resting body is a fixed obstacle: one that is hit while resting stops what hits
// it dead. So whatever a fast body may reach within the next two sub-steps wakes
// first, and takes its share of the blow.
void World::wakeAhead() {
    struct Ahead : btBroadphaseAabbCallback {
        World* w;
        Record* mover;
        const btBroadphaseProxy* self;
        bool process(const btBroadphaseProxy* p) override {
            if (p == self || !(p->m_collisionFilterGroup & self->m_collisionFilterMask) ||
                !(self->m_collisionFilterGroup & p->m_collisionFilterMask))
                return true;
            Record* r = recordOfObject(static_cast<const btCollisionObject*>(p->m_clientObject));
            if (!r || !(r->resting || r->riding())) return true;
            // Only what lies ahead can be hit; what the mover leaves behind or
            // passes beside is left alone (a slide along it wakes it by contact).
            const btVector3 towards = (p->m_aabbMin + p->m_aabbMax - self->m_aabbMin - self->m_aabbMax) * btScalar(0.5);
            if (towards.dot(mover->body->getLinearVelocity()) <= 0) return true;
            if (r->riding()) {
                // What travels along with a rider does not hit it.
                const btRigidBody& c = *r->carrier->body;
                const btRigidBody& m = *mover->body;
                const btVector3 rel = m.getLinearVelocity() - c.getVelocityInLocalPoint(m.getCenterOfMassPosition() -
                                                                                          c.getCenterOfMassPosition());
                if (rel.length2() < speed2) return true;
            }
            w->wake(*r, &w->wakes_.approached);
            return true;
        }
        float speed2 = 0;
    } ahead;
    ahead.w = this;
    const float speed2 = settings.wakeSpeed * settings.wakeSpeed;
    ahead.speed2 = speed2;
    const float reach = 2 * settings.subStep;
    for (auto& rp : records_) {
        Record& r = *rp;
        if (!r.inWorld || !r.isDynamic() || r.resting || r.riding()) continue;
        const btRigidBody& b = *r.body;
        const btScalar v2 = b.getLinearVelocity().length2();
        if (v2 < speed2) continue;
        const btBroadphaseProxy* proxy = b.getBroadphaseHandle();
        const btScalar d = btSqrt(v2) * reach;
        const btVector3 pad(d, d, d);
        ahead.mover = &r;
        ahead.self = proxy;
        broadphase_->aabbTest(proxy->m_aabbMin - pad, proxy->m_aabbMax + pad, ahead);
    }
}

void World::settleBodies() {
    const float h = settings.subStep;
    const float lin2 = settings.restLinearSpeed * settings.restLinearSpeed;
    const float ang2 = settings.restAngularSpeed * settings.restAngularSpeed;
    const float drift2 = settings.restDrift * settings.restDrift;
    const float turnDot = 1 - settings.restTurn * settings.restTurn / 8;  // cos of half the angle, nearly
    for (auto& rp : records_) {
        Record& r = *rp;
        if (!r.inWorld || !r.isDynamic() || r.resting) {
            r.carried = false;
            r.carrierCandidate = nullptr;
            continue;
        }
        btRigidBody& b = *r.body;
        r.awakeThisFrame = true;
        if (r.riding()) continue;
        const float maxW = r.rb->maxAngularVelocity();
        const btVector3 w = b.getAngularVelocity();
        if (w.length2() > maxW * maxW) b.setAngularVelocity(w * (maxW / w.length()));
        if (r.carried && r.carrierCandidate) {
            // At rest relative to what carries it: it rides along.
            const btRigidBody& c = *r.carrierCandidate->body;
            const btVector3 v =
                b.getLinearVelocity() - c.getVelocityInLocalPoint(b.getCenterOfMassPosition() - c.getCenterOfMassPosition());
            const btVector3 wr = b.getAngularVelocity() - c.getAngularVelocity();
            if (v.length2() < lin2 && wr.length2() < ang2) r.rideTime += h;
            else r.rideTime = 0;
            Record* carrier = r.carrierCandidate;
            r.carried = false;
            r.carrierCandidate = nullptr;
            r.restTime = 0;
            r.anchorTime = 0;
            if (r.rideTime >= settings.restDelay && settings.riding) ride(r, *carrier);
            continue;
        }
        r.rideTime = 0;
        if (b.getLinearVelocity().length2() < lin2 && b.getAngularVelocity().length2() < ang2)
            r.restTime += h;
        else
            r.restTime = 0;
        // A body that jitters in a heap without getting anywhere rests too.
        const btTransform& t = b.getWorldTransform();
        if ((t.getOrigin() - r.anchor.getOrigin()).length2() < drift2 &&
            btFabs(t.getRotation().dot(r.anchor.getRotation())) > turnDot) {
            r.anchorTime += h;
        } else {
            r.anchor = t;
            r.anchorTime = 0;
        }
        r.carried = false;
        r.carrierCandidate = nullptr;
        if (r.restTime >= settings.restDelay || r.anchorTime >= settings.restDriftDelay) freeze(r);
    }
}

}  // namespace platform::physics_detail
