/*
 * Holds a body's settings and collects its motion requests until the world's next frame. Changed
 * settings mark the world's record for a rebuild, while velocities, moves and wake-ups wait in the
 * pending block, which the world reads and clears when it refreshes the body.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/world.h"

namespace platform {

using physics_detail::World;

Rigidbody::~Rigidbody() {
    // After onDestroy the record is already null, so the world is told just once.
    if (record) World::get().bodyDetached(this);
}

void Rigidbody::onAttach() { World::get().bodyAttached(this); }
void Rigidbody::onDestroy() { World::get().bodyDetached(this); }
void Rigidbody::changed() { World::get().bodyChanged(this); }

void Rigidbody::setMass(float m) {
    if (m == mass_) return;
    mass_ = m;
    changed();
}
void Rigidbody::setKinematic(bool k) {
    if (k == kinematic_) return;
    kinematic_ = k;
    changed();
}
void Rigidbody::setUseGravity(bool g) {
    if (g == useGravity_) return;
    useGravity_ = g;
    changed();
}
void Rigidbody::setDrag(float d) {
    drag_ = d;
    changed();
}
void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = d;
    changed();
}
// Needs no rebuild: settleBodies reads the limit afresh at every sub-step.
void Rigidbody::setMaxAngularVelocity(float w) { maxAngularVelocity_ = w; }
void Rigidbody::setCollisionDetection(CollisionDetection c) {
    if (c == ccd_) return;
    ccd_ = c;
    changed();
}

// Answers as if the waiting requests had been applied, so code reads back what it has just set.
Vec3 Rigidbody::velocity() const {
    if (pending_.hasVelocity) return pending_.velocity + (pending_.hasDv ? pending_.dv : Vec3{});
    return World::get().velocity(this) + (pending_.hasDv ? pending_.dv : Vec3{});
}
// Drops additions made earlier, while later ones count: adding 1 and then setting 5 gives 5,
// setting 5 and then adding 1 gives 6.
void Rigidbody::setVelocity(Vec3 v) {
    pending_.hasVelocity = true;
    pending_.velocity = v;
    pending_.hasDv = false;
    pending_.dv = {};
}
Vec3 Rigidbody::angularVelocity() const {
    if (pending_.hasAngularVelocity) return pending_.angularVelocity + (pending_.hasDw ? pending_.dw : Vec3{});
    return World::get().angularVelocity(this) + (pending_.hasDw ? pending_.dw : Vec3{});
}
void Rigidbody::setAngularVelocity(Vec3 w) {
    pending_.hasAngularVelocity = true;
    pending_.angularVelocity = w;
    pending_.hasDw = false;
    pending_.dw = {};
}
void Rigidbody::addVelocityChange(Vec3 dv) {
    pending_.hasDv = true;
    pending_.dv += dv;
}
void Rigidbody::addAngularVelocityChange(Vec3 dw) {
    pending_.hasDw = true;
    pending_.dw += dw;
}
void Rigidbody::movePosition(Vec3 p) {
    pending_.hasMovePosition = true;
    pending_.movePosition = p;
}
void Rigidbody::moveRotation(const Quat& q) {
    pending_.hasMoveRotation = true;
    pending_.moveRotation = q.normalized();
}
// A body told to wake counts as awake at once, before the world has acted on it.
bool Rigidbody::isSleeping() const { return !pending_.wake && World::get().sleeping(this); }
void Rigidbody::wakeUp() { pending_.wake = true; }

}  // namespace platform
