// A record's Bullet body: the shapes of its colliders (shared through a cache
// by kind, size and margin), the body built from them (a compound about its
// centre of mass for several), its entry into and exit from Bullet's world, and
// the travel counted for the contacts kept between sub-steps.
#include "platform/physics/world.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/physics/coherent_contacts.h"

namespace platform::physics_detail {
namespace {

// The values are printed with %a, which writes a float exactly in hexadecimal, so two keys match
// only when kind and numbers are the same; rounded decimals could give two slightly different
// sizes one shape.
std::string key(const char* kind, std::initializer_list<float> values) {
    std::string k = kind;
    char buf[32];
    for (float v : values) {
        std::snprintf(buf, sizeof buf, ":%a", double(v));
        k += buf;
    }
    return k;
}

// The volume of the box around the shape in its own frame, not of the shape itself: a sphere of
// radius 1 counts as 2 * 2 * 2 = 8. It serves as a weight for sharing mass, and the floor keeps
// the sum that buildBody divides by above zero.
float volumeOf(const btCollisionShape& s) {
    btVector3 lo, hi;
    s.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 d = hi - lo;
    return std::max(1e-9f, float(d.x() * d.y() * d.z()));
}

}  // namespace

// Builds the key first, looks for a living shape under it, and creates one only on a miss.
// Whatever changes the built shape must therefore be part of the key, or a collider would be
// handed a shape of another size.
std::shared_ptr<btCollisionShape> World::primitive(const Collider& c, Vec3 s) {
    s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    const float margin = settings.margin;
    std::string k;
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            k = key("box", {b.size.x * s.x, b.size.y * s.y, b.size.z * s.z, margin});
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& b = static_cast<const SphereCollider&>(c);
            // Bullet's sphere is always round, so the largest scale axis decides: radius 0.5 under
            // scale (1, 3, 2) becomes 1.5. The margin is left out because a btSphereShape uses its
            // radius as margin.
            k = key("sphere", {b.radius * std::max({s.x, s.y, s.z})});
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& b = static_cast<const CapsuleCollider&>(c);
            k = key("capsule", {b.radius, b.height, float(b.direction), s.x, s.y, s.z});
            break;
        }
        case Collider::Kind::Cylinder: {
            const auto& b = static_cast<const CylinderCollider&>(c);
            k = key("cylinder", {b.radius, b.height, float(b.direction), s.x, s.y, s.z, margin});
            break;
        }
        case Collider::Kind::ConvexHull: {
            const auto& b = static_cast<const ConvexHullCollider&>(c);
            k = key("hull", {s.x, s.y, s.z, margin});
            for (Vec3 p : b.points) k += key("", {p.x, p.y, p.z});
            break;
        }
    }
    // The cache does not own its shapes. Once the last user has let go, lock() returns null and
    // the shape is built again, replacing the expired entry under the same key.
    if (auto it = shapeCache_.find(k); it != shapeCache_.end())
        if (auto shape = it->second.lock()) return shape;

    std::shared_ptr<btCollisionShape> shape;
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            const btVector3 half = bt(Vec3::scale(b.size, s) * 0.5f);
            auto box = std::make_shared<btBoxShape>(half);
            // Box margins lie inside the box; keep them small against thin boxes.
            box->setMargin(std::min<btScalar>(0.04f, half[half.minAxis()] * 0.5f));
            shape = box;
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& b = static_cast<const SphereCollider&>(c);
            shape = std::make_shared<btSphereShape>(b.radius * std::max({s.x, s.y, s.z}));
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& b = static_cast<const CapsuleCollider&>(c);
            const int a = int(b.direction);
            const float along = a == 0 ? s.x : a == 1 ? s.y : s.z;
            const float across = a == 0 ? std::max(s.y, s.z) : a == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            const float r = b.radius * across;
            // The collider's height includes both caps, while Bullet wants the distance between
            // the cap centres: height 2 with radius 0.5 gives 1. A height below the diameter gives
            // 0, which leaves a sphere.
            const float h = std::max(0.f, b.height * along - 2 * r);
            if (a == 0) shape = std::make_shared<btCapsuleShapeX>(r, h);
            else if (a == 1) shape = std::make_shared<btCapsuleShape>(r, h);
            else shape = std::make_shared<btCapsuleShapeZ>(r, h);
            break;
        }
        case Collider::Kind::Cylinder: {
            const auto& b = static_cast<const CylinderCollider&>(c);
            const int a = int(b.direction);
            btVector3 half(b.radius * s.x, b.radius * s.y, b.radius * s.z);
            // The entry along the axis is replaced by half the height; the other two keep the
            // radius. Radius 0.5 and height 2 about y give (0.5, 1, 0.5).
            half[a] = b.height * 0.5f * (a == 0 ? s.x : a == 1 ? s.y : s.z);
            std::shared_ptr<btCylinderShape> cyl;
            if (a == 0) cyl = std::make_shared<btCylinderShapeX>(half);
            else if (a == 1) cyl = std::make_shared<btCylinderShape>(half);
            else cyl = std::make_shared<btCylinderShapeZ>(half);
            cyl->setMargin(std::min<btScalar>(margin, half[half.minAxis()] * 0.5f));  // a quarter of the thickness
            shape = cyl;
            break;
        }
        case Collider::Kind::ConvexHull: {
            const auto& b = static_cast<const ConvexHullCollider&>(c);
            std::vector<btScalar> coords;
            coords.reserve(b.points.size() * 3);
            for (Vec3 p : b.points) {
                coords.push_back(p.x * s.x);
                coords.push_back(p.y * s.y);
                coords.push_back(p.z * s.z);
            }
            // Shrink the hull by the margin so that hull plus margin keeps the given size.
            btConvexHullComputer hc;
            const int n = int(b.points.size());
            btScalar shrunk = 0;
            // The last argument limits the shrinking to a quarter of the distance from the hull's
            // centre to its nearest face: with a margin of 0.04 and a distance of 0.1, only 0.025
            // is taken off. The return value is the amount really used, negative if nothing was
            // left. Fewer than four points enclose no volume and go straight to the fallback.
            if (n >= 4) shrunk = hc.compute(coords.data(), 3 * sizeof(btScalar), n, margin, 0.25f);
            auto hull = std::make_shared<btConvexHullShape>();
            if (hc.vertices.size() >= 4 && shrunk >= 0) {
                for (int i = 0; i < hc.vertices.size(); ++i) hull->addPoint(hc.vertices[i], false);
                hull->setMargin(shrunk);
            } else {
                // The fallback takes the points unshrunk, so the margin must be 0 or the shape
                // would grow beyond them.
                for (int i = 0; i + 2 < int(coords.size()); i += 3)
                    hull->addPoint(btVector3(coords[i], coords[i + 1], coords[i + 2]), false);
                hull->setMargin(0.f);
            }
            // The points were added without updating the bounds each time, so this single update
            // is required before the shape's box is used.
            hull->recalcLocalAabb();
            shape = hull;
            break;
        }
    }
    shapeCache_[k] = shape;
    return shape;
}

// Rebuilds the body from the record's current colliders and leaves it outside the world;
// addToWorld puts it in. Returns false, with no body, when there are no colliders.
bool World::buildBody(Record& r) {
    Node* n = r.nodeRaw;
    btVector3 v(0, 0, 0), w(0, 0, 0);
    // Read before the old body goes, so that a moving body keeps its speed through a change of
    // shape.
    if (r.body && r.isDynamic() && !r.resting) {
        v = r.body->getLinearVelocity();
        w = r.body->getAngularVelocity();
    }
    if (r.inWorld) removeFromWorld(r);
    // Bullet holds plain pointers from world to body, body to shape and compound to children, so
    // they are let go in that order.
    r.body.reset();
    r.shape.reset();
    r.parts.clear();
    r.shapeDirty = false;
    r.resting = false;
    r.restTime = 0;
    if (r.colliders.empty()) return false;  // a body without colliders is not simulated

    // Every collider's placement in the body node's frame (without scale).
    const Quat nodeRot = n->rotation();
    const Vec3 nodePos = n->position();
    const Quat invRot = nodeRot.inverse();
    struct Part {
        std::shared_ptr<btCollisionShape> shape;
        btTransform local;
    };
    std::vector<Part> parts;
    for (Collider* c : r.colliders) {
        Node* cn = c->node();
        const Vec3 scale = cn->lossyScale();
        Quat relRot = cn == n ? Quat{} : (invRot * cn->rotation()).normalized();
        Vec3 relPos = cn == n ? Vec3{} : invRot * (cn->position() - nodePos);
        // The centre is given in the collider node's own axes, so it is scaled there first and
        // then turned into the body's frame.
        relPos += relRot * Vec3::scale(c->center, scale);
        parts.push_back({primitive(*c, scale), btTransform(bt(relRot), bt(relPos))});
    }
    const bool dynamic = r.isDynamic();
    // Bullet takes mass 0 to mean a fixed body, so a dynamic one gets at least a tiny mass.
    r.mass = dynamic ? std::max(1e-4f, r.rb->mass()) : 0.f;
    r.inertia = btVector3(0, 0, 0);
    if (parts.size() == 1) {
        r.shape = parts[0].shape;
        // Bullet's body sits at the shape's origin, not at the node; principal is the step from
        // node to body.
        r.principal = parts[0].local;
        if (dynamic) r.shape->calculateLocalInertia(r.mass, r.inertia);
    } else {
        // A compound about its centre of mass, masses shared by volume.
        auto compound = std::make_shared<btCompoundShape>(true, int(parts.size()));
        for (auto& p : parts) {
            compound->addChildShape(p.local, p.shape.get());
            // The compound does not own its children; r.parts keeps them alive.
            r.parts.push_back(p.shape);
        }
        r.principal.setIdentity();
        if (dynamic) {
            std::vector<btScalar> masses;
            float total = 0;
            for (auto& p : parts) total += volumeOf(*p.shape);
            // With mass 10 and volumes 1 and 3, the parts get 2.5 and 7.5.
            for (auto& p : parts) masses.push_back(r.mass * volumeOf(*p.shape) / total);
            btTransform principal;
            // Bullet expects the body's origin at the centre of mass and a diagonal inertia. This
            // call finds the frame where both hold, and the children are then re-expressed in it
            // by its inverse. Since principal * (inverse * local) is local again, no collider
            // moves relative to the node.
            compound->calculatePrincipalAxisTransform(masses.data(), principal, r.inertia);
            auto shifted = std::make_shared<btCompoundShape>(true, int(parts.size()));
            for (auto& p : parts) shifted->addChildShape(principal.inverse() * p.local, p.shape.get());
            compound = shifted;
            r.principal = principal;
        }
        r.shape = compound;
    }

    // There is no motion state, so the body starts from m_startWorldTransform.
    btRigidBody::btRigidBodyConstructionInfo info(r.mass, nullptr, r.shape.get(), r.inertia);
    info.m_startWorldTransform = nodeTransform(r) * r.principal;
    // One Bullet body has one set of surface values; the first collider's material speaks for all
    // of them.
    const PhysicsMaterial& m = r.colliders.front()->material;
    info.m_friction = m.friction;
    info.m_restitution = m.restitution;
    info.m_rollingFriction = m.rollingFriction;
    info.m_spinningFriction = m.spinningFriction;
    if (r.rb) {
        info.m_linearDamping = std::clamp(r.rb->drag(), 0.f, 1.f);
        info.m_angularDamping = std::clamp(r.rb->angularDrag(), 0.f, 1.f);
    }
    r.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *r.body;
    // The way back from Bullet's object to the record. Records are allocated one by one, so this
    // address holds while records_ grows.
    b.setUserPointer(&r);
    if (r.isKinematic()) {
        // With mass 0 the constructor marked the body static; that flag has to go before it can
        // count as kinematic.
        b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else if (dynamic) {
        // The world decides when a body rests (see settleBodies); Bullet's own
        // deactivation never triggers.
        b.setSleepingThresholds(0, 0);
        if (!r.rb->useGravity()) b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (r.rb->collisionDetection() == CollisionDetection::Continuous) {
            btVector3 lo, hi;
            r.shape->getAabb(btTransform::getIdentity(), lo, hi);
            // Half the thinnest extent: for a 1 x 1 x 0.1 box, motion above 0.05 in a step is
            // swept, with a sphere of 0.045 that stays inside the body.
            const btScalar thin = (hi - lo)[(hi - lo).minAxis()] * 0.5f;
            b.setCcdMotionThreshold(thin);
            b.setCcdSweptSphereRadius(thin * 0.9f);
        }
        b.setLinearVelocity(v);
        b.setAngularVelocity(w);
    }
    // The node's current placement is the one the body starts from.
    r.lastLocalPos = n->localPosition();
    r.lastLocalRot = n->localRotation();
    r.lastParent = n->parentRaw();
    r.lastWorldPos = nodePos;
    r.lastWorldRot = nodeRot;
    r.kinMoving = false;
    return true;
}

void World::addToWorld(Record& r) {
    if (r.inWorld || !r.body) return;
    // Keeps the shift below within 32 bits; layer 33 would become 1.
    r.layer = r.nodeRaw->layer() & 31;
    r.matrixVersion = matrixVersion;
    auto& travel = CoherentCollisionConfiguration::travel;
    // A reused slot carries on from the total its last holder left; only a new slot starts at 0.
    if (!freeSlots_.empty()) {
        r.slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        r.slot = int(travel.size());
        travel.push_back(0);
    }
    r.body->setUserIndex(r.slot);
    r.counted = r.body->getWorldTransform();
    btVector3 centre;
    r.body->getCollisionShape()->getBoundingSphere(centre, r.reach);
    // Bounds the distance from the body's origin to its farthest point, as countTravel needs: a
    // bounding sphere of radius 1 centred 0.5 away gives 1.5.
    r.reach += centre.length();
    world_->addRigidBody(r.body.get(), int(1u << r.layer), int(matrix[r.layer]));
    if (r.isDynamic()) {
        if (!r.rb->useGravity()) r.body->setGravity(btVector3(0, 0, 0));
        r.body->forceActivationState(ACTIVE_TAG);
    }
    r.inWorld = true;
}

void World::removeFromWorld(Record& r) {
    if (!r.inWorld) return;
    // Riders and neighbours are dealt with while the body is still in the world, since waking them
    // needs its shape and placement.
    if (r.riders > 0) dropRiders(r, false);
    if (r.riding()) unride(r);
    // Whatever rested on or against this body must find its own way now.
    wakeTouching(r.body.get());
    world_->removeRigidBody(r.body.get());
    r.inWorld = false;
    // The slot may go to another body from here on. Clearing it in the record makes countTravel
    // ignore this one.
    freeSlots_.push_back(r.slot);
    r.body->setUserIndex(-1);
    r.slot = -1;
}

// Adds how far any point of the body may have moved since it was last counted:
// its origin's move plus its farthest point's share of the turn (the change of the
// rotation matrix, in the Frobenius norm, bounds what it does to a unit vector).
void World::countTravel(Record& r) {
    if (r.slot < 0) return;
    const btTransform& t = r.body->getWorldTransform();
    btScalar turn2 = 0;
    for (int i = 0; i < 3; ++i) turn2 += (t.getBasis()[i] - r.counted.getBasis()[i]).length2();
    // A quarter turn about z changes two matrix rows by a squared length of 2 each, so the root is
    // 2; with reach 0.5 that counts 1.0, above the 0.71 the farthest point can really move.
    const btScalar d = (t.getOrigin() - r.counted.getOrigin()).length() + btSqrt(turn2) * r.reach;
    if (d == 0) return;
    // Moves add up and never cancel: 0.1 forth and 0.1 back count as 0.2.
    CoherentCollisionConfiguration::travel[size_t(r.slot)] += double(d);
    r.counted = t;
}

}  // namespace platform::physics_detail
