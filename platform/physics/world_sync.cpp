// Nodes and bodies kept in step: before the sub-steps each record follows
// its node (placement set by code, layer, listeners, the Rigidbody's pending
// velocities and moves; kinematic motion spread over the frame); after them the
// moved bodies are written back to their nodes.
#include "platform/physics/world.h"

#include "platform/physics/collision_listener.h"

namespace platform::physics_detail {
namespace {

// Brings each body into line with its node before the sub-steps and the node into line with its
// body after them. refresh works in a fixed order: rebuild, entering or leaving the world, layer,
// listeners, then placement and pending values. writeBack later copies poses out, using the flags
// that refresh set. The last* fields hold the placement both sides last agreed on, so a difference
// found by refresh means that something else moved the node. Body poses carry r.principal on the
// right; node poses do not.
bool live(const Node* n) { return n && !n->destroyed() && n->activeInHierarchy() && n->inScene(); }

}  // namespace

btTransform World::nodeTransform(const Record& r) const {
    return btTransform(bt(r.nodeRaw->rotation()), bt(r.nodeRaw->position()));
}

// Moves the body in one jump and leaves its velocities alone. Setting the interpolation transform
// too keeps Bullet from seeing the jump as motion between two poses.
void World::teleport(Record& r, const btTransform& t) {
    btRigidBody& b = *r.body;
    wake(r, &wakes_.code);
    // Called at both ends of the jump: here for the neighbours the body leaves, and again below,
    // once its bounding box is up to date, for those at the new place.
    if (r.inWorld) wakeTouching(&b);
    b.setWorldTransform(t);
    b.setInterpolationWorldTransform(t);
    if (r.inWorld) {
        countTravel(r);
        world_->updateSingleAabb(&b);
        wakeTouching(&b);
    }
}

void World::refresh(Record& r) {
    Node* n = r.nodeRaw;
    // The order of the tests matters: n is a bare pointer and may only be followed once the weak
    // reference shows that the node still exists.
    if (r.node.expired() || n->destroyed()) {
        if (r.inWorld) removeFromWorld(r);
        return;
    }
    if (r.shapeDirty) buildBody(r);
    if (!r.body) return;

    const bool shouldBeIn = live(n);
    const bool arrives = shouldBeIn && !r.inWorld;
    if (arrives) {
        const btTransform t = nodeTransform(r) * r.principal;
        r.body->setWorldTransform(t);
        r.body->setInterpolationWorldTransform(t);
        // Recording the placement on arrival makes the comparisons further down find no change, so
        // entering the world is not taken for a move.
        r.lastLocalPos = n->localPosition();
        r.lastLocalRot = n->localRotation();
        r.lastParent = n->parentRaw();
        r.lastWorldPos = n->position();
        r.lastWorldRot = n->rotation();
        addToWorld(r);
    } else if (!shouldBeIn && r.inWorld) {
        removeFromWorld(r);
    }
    if (!r.inWorld) return;

    // Layer changes take effect now (the body re-enters the broadphase).
    if ((n->layer() & 31) != r.layer || r.matrixVersion != matrixVersion) {
        // A resting body is woken for the re-entry and frozen again afterwards, so a change of
        // layer alone does not leave it awake.
        const bool wasResting = r.resting;
        wake(r);
        world_->removeRigidBody(r.body.get());
        // Cleared by hand because the body was taken out through Bullet directly, not through
        // removeFromWorld.
        r.inWorld = false;
        addToWorld(r);
        if (wasResting) freeze(r);
    }
    if (n->components().size() != r.componentCount) {
        // The scan with dynamic_cast runs only when the number of components differs from the
        // stored one. Touches are adopted only on the change from no listener to some.
        r.componentCount = n->components().size();
        const bool had = r.hasListeners;
        r.hasListeners = false;
        for (const auto& c : n->components())
            if (!c->destroyed() && dynamic_cast<CollisionListener*>(c.get())) r.hasListeners = true;
        if (r.hasListeners && !had) {
            adoptTouches(r);
            takeFooting(r);
        }
    }
    // Bullet finds a new body's contacts only at the next contact pass.
    if (arrives && r.hasListeners) takeFooting(r);

    btRigidBody& b = *r.body;
    // Both flags last for one frame: they are set again below only if this frame brings a move.
    r.kinMoving = false;
    r.writeNode = false;
    if (r.isDynamic()) {
        // Code placed the node: the body jumps there and keeps its velocity.
        if (n->localPosition() != r.lastLocalPos || !(n->localRotation() == r.lastLocalRot) ||
            n->parentRaw() != r.lastParent) {
            // The test above uses local placement, so a dynamic body does not follow a parent that
            // merely moves; a change of parent does count.
            teleport(r, nodeTransform(r) * r.principal);
            r.lastLocalPos = n->localPosition();
            r.lastLocalRot = n->localRotation();
            r.lastParent = n->parentRaw();
        }
        Rigidbody::Pending& p = r.rb->pending();
        if (p.hasVelocity || p.hasAngularVelocity || p.hasDv || p.hasDw || p.wake) wake(r, &wakes_.code);
        if (p.hasVelocity) b.setLinearVelocity(bt(p.velocity));
        if (p.hasAngularVelocity) b.setAngularVelocity(bt(p.angularVelocity));
        // Increments come after absolute values: a pending velocity of 2 with a dv of 3 along the
        // same axis gives 5.
        if (p.hasDv) b.setLinearVelocity(b.getLinearVelocity() + bt(p.dv));
        if (p.hasDw) b.setAngularVelocity(b.getAngularVelocity() + bt(p.dw));
        if (p.hasMovePosition || p.hasMoveRotation) {
            Vec3 pos = p.hasMovePosition ? p.movePosition : n->position();
            Quat rot = p.hasMoveRotation ? p.moveRotation : n->rotation();
            teleport(r, btTransform(bt(rot), bt(pos)) * r.principal);
            // The node is moved at once and its local placement recorded, or the next refresh
            // would take this move for one made by code and teleport again.
            n->setPosition(pos);
            n->setRotation(rot);
            r.lastLocalPos = n->localPosition();
            r.lastLocalRot = n->localRotation();
        }
        p = {};
        r.awakeThisFrame = !r.resting;
    } else {
        // Kinematic and static bodies follow their node; a kinematic move wins.
        Vec3 pos = n->position();
        Quat rot = n->rotation();
        if (r.isKinematic()) {
            Rigidbody::Pending& p = r.rb->pending();
            if (p.hasMovePosition) pos = p.movePosition;
            if (p.hasMoveRotation) rot = p.moveRotation;
            // The node itself stays where it is during the sub-steps; writeBack puts it at the
            // target afterwards.
            r.writeNode = p.hasMovePosition || p.hasMoveRotation;
            r.nodeTargetPos = pos;
            r.nodeTargetRot = rot;
            p = {};
        }
        // World placement is compared here, so these bodies also follow a parent that moves.
        if (pos != r.lastWorldPos || !(rot == r.lastWorldRot)) {
            const btTransform to = btTransform(bt(rot), bt(pos)) * r.principal;
            if (r.isKinematic()) {
                r.kinFrom = b.getWorldTransform();
                r.kinTo = to;
                r.kinMoving = true;
                // Standing still it (and its riders) had dropped their pairs with
                // resting and static bodies.
                if (!r.kinematicActive()) {
                    r.repair = true;
                    dropRiders(r, true);
                }
                r.stillFrames = 0;
            } else {
                teleport(r, to);
            }
            r.lastWorldPos = pos;
            r.lastWorldRot = rot;
        } else if (r.isKinematic() && r.stillFrames < 2 && ++r.stillFrames == 2) {
            // Reached once per standstill: stillFrames goes from 0 to 1 in the first still frame
            // and to 2 in the second, then stays there until a move resets it.
            purgePairs_ = true;
        }
    }
}

void World::writeBack() {
    for (auto& rp : records_) {
        Record& r = *rp;
        if (!r.inWorld) continue;
        Node* n = r.nodeRaw;
        if (r.isDynamic()) {
            if (!r.awakeThisFrame) continue;
            // A body that came to rest during the sub-steps is still written this once, so the
            // node gets its final pose; after that the flag is off.
            r.awakeThisFrame = !r.resting;
            // Undoes the r.principal factor that refresh applied.
            const btTransform t = r.body->getWorldTransform() * r.principal.inverse();
            n->setPosition(vec(t.getOrigin()));
            n->setRotation(quat(t.getRotation()));
            // Read back from the node after the setters, so the next refresh compares equal values
            // and does not teleport the body to where it already is.
            r.lastLocalPos = n->localPosition();
            r.lastLocalRot = n->localRotation();
            r.lastParent = n->parentRaw();
        } else if (r.writeNode) {
            // The node gets the exact target of the move, not the pose the body reached.
            n->setPosition(r.nodeTargetPos);
            n->setRotation(r.nodeTargetRot);
            r.lastWorldPos = r.nodeTargetPos;
            r.lastWorldRot = r.nodeTargetRot;
            r.writeNode = false;
        }
    }
}

}  // namespace platform::physics_detail
