#include "platform/physics/world.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/physics/coherent_contacts.h"
#include "platform/physics/collision_listener.h"
#include "platform/physics/contact_solver.h"

namespace platform::physics_detail {
namespace {

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Vec3 vec(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
Quat quat(const btQuaternion& q) { return Quat{float(q.x()), float(q.y()), float(q.z()), float(q.w())}.normalized(); }

Record* recordOfObject(const btCollisionObject* o) { return static_cast<Record*>(o->getUserPointer()); }

// Bullet keeps contact points a little apart; within 2 mm counts as touching.
bool touching(const btPersistentManifold& m, float within = 0.002f) {
    for (int j = 0; j < m.getNumContacts(); ++j)
        if (m.getContactPoint(j).getDistance() <= within) return true;
    return false;
}

bool live(const Node* n) { return n && !n->destroyed() && n->activeInHierarchy() && n->inScene(); }

// The nearest node, this one or above, with a live Rigidbody.
Node* bodyNodeFor(Node* n) {
    for (Node* p = n; p; p = p->parentRaw())
        if (auto* rb = p->getComponent<Rigidbody>(); rb && !rb->destroyed()) return p;
    return nullptr;
}

std::string key(const char* kind, std::initializer_list<float> values) {
    std::string k = kind;
    char buf[32];
    for (float v : values) {
        std::snprintf(buf, sizeof buf, ":%a", double(v));
        k += buf;
    }
    return k;
}

float volumeOf(const btCollisionShape& s) {
    btVector3 lo, hi;
    s.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 d = hi - lo;
    return std::max(1e-9f, float(d.x() * d.y() * d.z()));
}

}  // namespace

namespace {
double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

void BulletWorld::performDiscreteCollisionDetection() {
    auto t0 = std::chrono::steady_clock::now();
    updateAabbs();
    computeOverlappingPairs();
    times.broadphase += msSince(t0);
    t0 = std::chrono::steady_clock::now();
    if (btDispatcher* d = getDispatcher()) d->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(), getDispatchInfo(), d);
    times.contacts += msSince(t0);
}

void BulletWorld::calculateSimulationIslands() {
    // Islands are Bullet's unit of sleep; bodies here rest one by one (see
    // settleBodies), so the awake bodies are solved as one group instead.
}

void BulletWorld::solveConstraints(btContactSolverInfo& info) {
    const auto t0 = std::chrono::steady_clock::now();
    moving_.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!o->isStaticOrKinematicObject() && o->isActive()) moving_.push_back(o);
    }
    touching_.clear();
    btDispatcher& d = *getDispatcher();
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        const bool aMoves = !a->isStaticOrKinematicObject(), bMoves = !b->isStaticOrKinematicObject();
        // Only the bodies gathered above may be solved (the solver numbers them).
        if ((!aMoves && !bMoves) || (aMoves && !a->isActive()) || (bMoves && !b->isActive())) continue;
        if (!d.needsResponse(a, b)) continue;
        touching_.push_back(m);
    }
    m_constraintSolver->prepareSolve(int(moving_.size()), int(touching_.size()));
    if (!moving_.empty())
        m_constraintSolver->solveGroup(moving_.data(), int(moving_.size()), touching_.data(), int(touching_.size()),
                                       nullptr, 0, info, m_debugDrawer, &d);
    m_constraintSolver->allSolved(info, m_debugDrawer);
    times.solver += msSince(t0);
}

World& World::get() {
    // Never destroyed: components may be released during static destruction.
    static World* w = new World;
    return *w;
}

World::World() {
    matrix.fill(0xffffffffu);
    create();
}

void World::create() {
    config_ = std::make_unique<CoherentCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<ContactSolver>();
    world_ = std::make_unique<BulletWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    // Resting bodies keep their boxes; only moving ones are refreshed.
    world_->setForceUpdateAllAabbs(false);
    world_->getPairCache()->setOverlapFilterCallback(&pairFilter_);
    CoherentCollisionConfiguration::forget();
    freeSlots_.clear();
    dispatcher_->setNearCallback(&CoherentCollisionConfiguration::nearCallback);
}

bool World::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const Record* ra = recordOfObject(static_cast<const btCollisionObject*>(a->m_clientObject));
    const Record* rb = recordOfObject(static_cast<const btCollisionObject*>(b->m_clientObject));
    if (!ra || !rb) return true;
    // Passengers travel with their carrier and with each other: nothing to collide.
    if ((ra->carrier && (ra->carrier == rb->carrier || ra->carrier == rb)) || (rb->carrier && rb->carrier == ra))
        return false;
    return ra->active() || rb->active();
}

void World::purgeIdlePairs() {
    purgePairs_ = false;
    btOverlappingPairCache* cache = world_->getPairCache();
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> idle;
    const btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        if (!pairFilter_.needBroadphaseCollision(pairs[i].m_pProxy0, pairs[i].m_pProxy1))
            idle.emplace_back(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
    for (auto& [a, b] : idle) cache->removeOverlappingPair(a, b, dispatcher_.get());
}

// Woken bodies are paired anew with everything their boxes overlap (their pairs
// with resting and static bodies were dropped). Asking the broadphase what lies
// around each costs a tree walk; taking the body out of the world and back would
// walk every pair of the world, and throw away its contacts with the bodies that
// kept theirs.
void World::repairPairs() {
    struct Around : btBroadphaseAabbCallback {
        btOverlappingPairCache* cache = nullptr;
        btBroadphaseProxy* self = nullptr;
        bool process(const btBroadphaseProxy* p) override {
            // The cache asks the pair filter first and keeps no pair twice.
            if (p != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(p));
            return true;
        }
    } around;
    around.cache = world_->getPairCache();
    for (auto& rp : records_) {
        Record& r = *rp;
        if (!r.repair) continue;
        r.repair = false;
        if (!r.inWorld) continue;
        btRigidBody& b = *r.body;
        around.self = b.getBroadphaseHandle();
        broadphase_->aabbTest(around.self->m_aabbMin, around.self->m_aabbMax, around);
        if (r.isKinematic() || r.riding()) {
            b.forceActivationState(DISABLE_DEACTIVATION);
            continue;
        }
        b.setGravity(r.rb && r.rb->useGravity() ? world_->getGravity() : btVector3(0, 0, 0));
        b.forceActivationState(ACTIVE_TAG);
    }
}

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
    CoherentCollisionConfiguration::stats = {};
    nextId_ = 1;
    create();
    pendingBodies_ = std::move(bodies);
    pendingColliders_ = std::move(colliders);
}

// ---------------------------------------------------------------- components

void World::bodyAttached(Rigidbody* rb) { pendingBodies_.push_back(rb->weak_from_this()); }

void World::colliderAttached(Collider* c) { pendingColliders_.push_back(c->weak_from_this()); }

void World::bodyDetached(Rigidbody* rb) {
    auto* r = static_cast<Record*>(rb->record);
    rb->record = nullptr;
    if (!r) return;
    // Its colliders become static, or join a body further up, at the next frame.
    for (Collider* c : r->colliders) {
        c->record = nullptr;
        if (!c->destroyed()) pendingColliders_.push_back(c->weak_from_this());
    }
    r->colliders.clear();
    r->rb = nullptr;
    removeRecord(r);
}

void World::colliderDetached(Collider* c) {
    auto* r = static_cast<Record*>(c->record);
    c->record = nullptr;
    if (r) detachCollider(r, c);
}

void World::detachCollider(Record* r, Collider* c) {
    std::erase(r->colliders, c);
    c->record = nullptr;
    r->shapeDirty = true;
    if (!r->rb && r->colliders.empty()) removeRecord(r);
}

void World::bodyChanged(Rigidbody* rb) {
    if (auto* r = static_cast<Record*>(rb->record)) r->shapeDirty = true;
}

void World::colliderChanged(Collider* c) {
    if (auto* r = static_cast<Record*>(c->record)) r->shapeDirty = true;
}

Record* World::recordOf(Node* n) const {
    auto it = byNode_.find(n);
    return it == byNode_.end() ? nullptr : it->second;
}

Record& World::makeRecord(Node* n, Rigidbody* rb) {
    auto r = std::make_unique<Record>();
    r->id = nextId_++;
    r->node = n->weak_from_this();
    r->nodeRaw = n;
    r->rb = rb;
    if (rb) rb->record = r.get();
    Record& ref = *r;
    records_.push_back(std::move(r));
    byNode_[n] = &ref;
    return ref;
}

void World::removeRecord(Record* r) {
    if (r->inWorld) removeFromWorld(*r);
    for (Collider* c : r->colliders) c->record = nullptr;
    if (r->rb) r->rb->record = nullptr;
    auto it = byNode_.find(r->nodeRaw);
    if (it != byNode_.end() && it->second == r) byNode_.erase(it);
    std::erase_if(records_, [r](const std::unique_ptr<Record>& p) { return p.get() == r; });
}

void World::processPending() {
    if (pendingBodies_.empty() && pendingColliders_.empty()) return;
    auto bodies = std::move(pendingBodies_);
    pendingBodies_.clear();
    for (auto& w : bodies) {
        auto c = w.lock();
        auto* rb = static_cast<Rigidbody*>(c.get());
        if (!rb || rb->destroyed() || !rb->node() || rb->record) continue;
        Node* n = rb->node();
        if (n->getComponent<Rigidbody>() != rb) {
            Log::error("a node carries one Rigidbody; the second is ignored: " + n->path());
            continue;
        }
        // A static record on this node becomes this body's.
        if (Record* old = recordOf(n)) {
            for (Collider* col : old->colliders) {
                col->record = nullptr;
                pendingColliders_.push_back(col->weak_from_this());
            }
            old->colliders.clear();
            removeRecord(old);
        }
        makeRecord(n, rb);
        // Colliders below that belonged to a static record or a body further up now
        // belong to this one.
        std::vector<Collider*> below;
        n->getComponentsInChildren(below);
        for (Collider* col : below) {
            auto* cr = static_cast<Record*>(col->record);
            if (cr && cr->nodeRaw != bodyNodeFor(col->node())) {
                detachCollider(cr, col);
                pendingColliders_.push_back(col->weak_from_this());
            }
        }
    }
    auto colliders = std::move(pendingColliders_);
    pendingColliders_.clear();
    for (auto& w : colliders) {
        auto c = w.lock();
        auto* col = static_cast<Collider*>(c.get());
        if (!col || col->destroyed() || !col->node() || col->record) continue;
        assignCollider(col);
    }
}

void World::assignCollider(Collider* c) {
    Node* owner = bodyNodeFor(c->node());
    Record* r = nullptr;
    if (owner) {
        auto* rb = owner->getComponent<Rigidbody>();
        r = static_cast<Record*>(rb->record);
        if (!r) r = &makeRecord(owner, rb);  // the body is itself still pending
    } else {
        owner = c->node();
        r = recordOf(owner);
        if (!r) r = &makeRecord(owner, nullptr);
    }
    r->colliders.push_back(c);
    c->record = r;
    r->shapeDirty = true;
}

// ---------------------------------------------------------------- shapes and bodies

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
            if (n >= 4) shrunk = hc.compute(coords.data(), 3 * sizeof(btScalar), n, margin, 0.25f);
            auto hull = std::make_shared<btConvexHullShape>();
            if (hc.vertices.size() >= 4 && shrunk >= 0) {
                for (int i = 0; i < hc.vertices.size(); ++i) hull->addPoint(hc.vertices[i], false);
                hull->setMargin(shrunk);
            } else {
                for (int i = 0; i + 2 < int(coords.size()); i += 3)
                    hull->addPoint(btVector3(coords[i], coords[i + 1], coords[i + 2]), false);
                hull->setMargin(0.f);
            }
            hull->recalcLocalAabb();
            shape = hull;
            break;
        }
    }
    shapeCache_[k] = shape;
    return shape;
}

btTransform World::nodeTransform(const Record& r) const {
    return btTransform(bt(r.nodeRaw->rotation()), bt(r.nodeRaw->position()));
}

bool World::buildBody(Record& r) {
    Node* n = r.nodeRaw;
    btVector3 v(0, 0, 0), w(0, 0, 0);
    if (r.body && r.isDynamic() && !r.resting) {
        v = r.body->getLinearVelocity();
        w = r.body->getAngularVelocity();
    }
    if (r.inWorld) removeFromWorld(r);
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
        relPos += relRot * Vec3::scale(c->center, scale);
        parts.push_back({primitive(*c, scale), btTransform(bt(relRot), bt(relPos))});
    }
    const bool dynamic = r.isDynamic();
    r.mass = dynamic ? std::max(1e-4f, r.rb->mass()) : 0.f;
    r.inertia = btVector3(0, 0, 0);
    if (parts.size() == 1) {
        r.shape = parts[0].shape;
        r.principal = parts[0].local;
        if (dynamic) r.shape->calculateLocalInertia(r.mass, r.inertia);
    } else {
        // A compound about its centre of mass, masses shared by volume.
        auto compound = std::make_shared<btCompoundShape>(true, int(parts.size()));
        for (auto& p : parts) {
            compound->addChildShape(p.local, p.shape.get());
            r.parts.push_back(p.shape);
        }
        r.principal.setIdentity();
        if (dynamic) {
            std::vector<btScalar> masses;
            float total = 0;
            for (auto& p : parts) total += volumeOf(*p.shape);
            for (auto& p : parts) masses.push_back(r.mass * volumeOf(*p.shape) / total);
            btTransform principal;
            compound->calculatePrincipalAxisTransform(masses.data(), principal, r.inertia);
            auto shifted = std::make_shared<btCompoundShape>(true, int(parts.size()));
            for (auto& p : parts) shifted->addChildShape(principal.inverse() * p.local, p.shape.get());
            compound = shifted;
            r.principal = principal;
        }
        r.shape = compound;
    }

    btRigidBody::btRigidBodyConstructionInfo info(r.mass, nullptr, r.shape.get(), r.inertia);
    info.m_startWorldTransform = nodeTransform(r) * r.principal;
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
    b.setUserPointer(&r);
    if (r.isKinematic()) {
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
    r.layer = r.nodeRaw->layer() & 31;
    r.matrixVersion = matrixVersion;
    auto& travel = CoherentCollisionConfiguration::travel;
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
    if (r.riders > 0) dropRiders(r, false);
    if (r.riding()) unride(r);
    // Whatever rested on or against this body must find its own way now.
    wakeTouching(r.body.get());
    world_->removeRigidBody(r.body.get());
    r.inWorld = false;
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
    const btScalar d = (t.getOrigin() - r.counted.getOrigin()).length() + btSqrt(turn2) * r.reach;
    if (d == 0) return;
    CoherentCollisionConfiguration::travel[size_t(r.slot)] += double(d);
    r.counted = t;
}

// ---------------------------------------------------------------- resting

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

// ---------------------------------------------------------------- stepping

// A body that starts listening already touches some others: those touches are not
// new, so they are not reported. The same holds for a listener entering the world:
// what it lies against when it appears is its footing (takeFooting).
void World::adoptTouches(Record& r) {
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getBody0() != r.body.get() && m->getBody1() != r.body.get()) continue;
        Record* ra = recordOfObject(m->getBody0());
        Record* rb = recordOfObject(m->getBody1());
        if (!ra || !rb || !touching(*m)) continue;
        const Touch t{std::make_pair(std::min(ra->id, rb->id), std::max(ra->id, rb->id)), subSteps_};
        auto it = std::lower_bound(touchPrev_.begin(), touchPrev_.end(), t);
        if (it == touchPrev_.end() || it->ids != t.ids) touchPrev_.insert(it, t);
        else it->last = subSteps_;
    }
}

void World::takeFooting(Record& r) {
    if (r.footingPending) return;
    r.footingPending = true;
    ++footingPending_;
}

const World::Touch* World::knownTouch(std::pair<uint64_t, uint64_t> ids) const {
    const auto it = std::lower_bound(touchPrev_.begin(), touchPrev_.end(), Touch{ids, 0});
    return it != touchPrev_.end() && it->ids == ids ? &*it : nullptr;
}

void World::teleport(Record& r, const btTransform& t) {
    btRigidBody& b = *r.body;
    wake(r, &wakes_.code);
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
        const bool wasResting = r.resting;
        wake(r);
        world_->removeRigidBody(r.body.get());
        r.inWorld = false;
        addToWorld(r);
        if (wasResting) freeze(r);
    }
    if (n->components().size() != r.componentCount) {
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
    r.kinMoving = false;
    r.writeNode = false;
    if (r.isDynamic()) {
        // Code placed the node: the body jumps there and keeps its velocity.
        if (n->localPosition() != r.lastLocalPos || !(n->localRotation() == r.lastLocalRot) ||
            n->parentRaw() != r.lastParent) {
            teleport(r, nodeTransform(r) * r.principal);
            r.lastLocalPos = n->localPosition();
            r.lastLocalRot = n->localRotation();
            r.lastParent = n->parentRaw();
        }
        Rigidbody::Pending& p = r.rb->pending();
        if (p.hasVelocity || p.hasAngularVelocity || p.hasDv || p.hasDw || p.wake) wake(r, &wakes_.code);
        if (p.hasVelocity) b.setLinearVelocity(bt(p.velocity));
        if (p.hasAngularVelocity) b.setAngularVelocity(bt(p.angularVelocity));
        if (p.hasDv) b.setLinearVelocity(b.getLinearVelocity() + bt(p.dv));
        if (p.hasDw) b.setAngularVelocity(b.getAngularVelocity() + bt(p.dw));
        if (p.hasMovePosition || p.hasMoveRotation) {
            Vec3 pos = p.hasMovePosition ? p.movePosition : n->position();
            Quat rot = p.hasMoveRotation ? p.moveRotation : n->rotation();
            teleport(r, btTransform(bt(rot), bt(pos)) * r.principal);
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
            r.writeNode = p.hasMovePosition || p.hasMoveRotation;
            r.nodeTargetPos = pos;
            r.nodeTargetRot = rot;
            p = {};
        }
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
            purgePairs_ = true;
        }
    }
}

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
    repairPairs();
    const float t = float(k) / float(n);
    for (auto& rp : records_) {
        Record& r = *rp;
        if (!r.kinMoving || !r.inWorld) continue;
        btTransform x;
        x.setOrigin(r.kinFrom.getOrigin().lerp(r.kinTo.getOrigin(), t));
        x.setRotation(k == n ? r.kinTo.getRotation() : r.kinFrom.getRotation().slerp(r.kinTo.getRotation(), t));
        if (k == n) x = r.kinTo;
        r.body->setWorldTransform(x);
    }
    for (auto& rp : records_)
        if (rp->riding() && rp->inWorld) rp->body->setWorldTransform(rp->carrier->body->getWorldTransform() * rp->rideOffset);
    // Resting and static bodies move only by code (teleport counts it).
    for (auto& rp : records_)
        if (rp->inWorld && rp->rb && !rp->resting) countTravel(*rp);
    world_->stepSimulation(btScalar(settings.subStep), 0, btScalar(settings.subStep));
    world_->dropPredictiveContacts();
    ++subSteps_;
    scanManifolds();
    wakeAhead();
    settleBodies();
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

// After a sub-step: which listener pairs touch, which resting bodies must wake,
// which bodies are carried by moving kinematic ones.
void World::scanManifolds() {
    touchNow_.clear();
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        Record* ra = recordOfObject(m->getBody0());
        Record* rb = recordOfObject(m->getBody1());
        if (!ra || !rb) continue;
        const bool listened = ra->hasListeners || rb->hasListeners;
        // Two bodies that both rest or never move can wake nothing; two that both move
        // freely have nothing to tell each other.
        if (!listened) {
            if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
            auto free = [](const Record& r) { return r.isDynamic() && !r.resting && !r.riding(); };
            if (free(*ra) && free(*rb)) continue;
        }
        if (listened) {
            const auto pr = std::make_pair(std::min(ra->id, rb->id), std::max(ra->id, rb->id));
            const bool known = knownTouch(pr) != nullptr;
            if (known ? touching(*m, settings.touchHold) : touching(*m)) {
                touchNow_.push_back({pr, subSteps_});
                if (!known && !ra->footingPending && !rb->footingPending) {
                    Record* first = ra->id < rb->id ? ra : rb;
                    Record* second = first == ra ? rb : ra;
                    events_.push_back({first->node.lock(), second->node.lock(), first->id, second->id});
                }
            }
        }
        if (!touching(*m)) continue;

        // x wakes when o presses into it or moves along it; relative is how fast o
        // moves at the contact as x sees it.
        auto disturbed = [&](Record& x, Record& o, bool xIsA) {
            const btRigidBody& xb = *x.body;
            const btRigidBody& ob = *o.body;
            for (int j = 0; j < np; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() < -settings.wakePenetration) {
                    wake(x, &wakes_.pressed);
                    return;
                }
                const btVector3 p = xIsA ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
                btVector3 rel = ob.getVelocityInLocalPoint(p - ob.getCenterOfMassPosition());
                if (x.riding()) rel -= xb.getVelocityInLocalPoint(p - xb.getCenterOfMassPosition());
                if (rel.length2() > settings.wakeSpeed * settings.wakeSpeed) {
                    wake(x, &wakes_.slid);
                    return;
                }
            }
        };
        auto check = [&](Record& x, Record& o, bool xIsA) {
            if (!x.isDynamic()) return;
            if (x.riding()) {
                // Anything that does not travel with its carrier disturbs a rider.
                if (&o == x.carrier || o.carrier == x.carrier) return;
                disturbed(x, o, xIsA);
                return;
            }
            if (Record* c = movingCarrier(o)) {
                if (x.resting) wake(x, &wakes_.kinematic);
                // Only what lies on top of a moving body travels with it; what it
                // pushes sideways (a heap before a sliding block) must be pushed,
                // and left behind when the block draws back.
                if (!supportedBy(*m, xIsA, np)) return;
                x.carried = true;
                if (!x.carrierCandidate) x.carrierCandidate = c;
                return;
            }
            if (x.resting && o.isDynamic() && !o.resting) disturbed(x, o, xIsA);
        };
        check(*ra, *rb, true);
        check(*rb, *ra, false);
    }
    if (footingPending_ > 0) {
        for (auto& rp : records_) rp->footingPending = false;
        footingPending_ = 0;
    }
    // Touches not seen in this sub-step are kept until they have been apart for
    // touchGrace.
    const auto grace = int64_t(std::ceil(settings.touchGrace / std::max(1e-4f, settings.subStep)));
    for (const Touch& t : touchPrev_)
        if (subSteps_ - t.last <= grace) touchNow_.push_back(t);
    // Seen now first, so that unique keeps this sub-step's entry.
    std::stable_sort(touchNow_.begin(), touchNow_.end());
    touchNow_.erase(std::unique(touchNow_.begin(), touchNow_.end(),
                                [](const Touch& a, const Touch& b) { return a.ids == b.ids; }),
                    touchNow_.end());
    std::swap(touchPrev_, touchNow_);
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

void World::writeBack() {
    for (auto& rp : records_) {
        Record& r = *rp;
        if (!r.inWorld) continue;
        Node* n = r.nodeRaw;
        if (r.isDynamic()) {
            if (!r.awakeThisFrame) continue;
            r.awakeThisFrame = !r.resting;
            const btTransform t = r.body->getWorldTransform() * r.principal.inverse();
            n->setPosition(vec(t.getOrigin()));
            n->setRotation(quat(t.getRotation()));
            r.lastLocalPos = n->localPosition();
            r.lastLocalRot = n->localRotation();
            r.lastParent = n->parentRaw();
        } else if (r.writeNode) {
            n->setPosition(r.nodeTargetPos);
            n->setRotation(r.nodeTargetRot);
            r.lastWorldPos = r.nodeTargetPos;
            r.lastWorldRot = r.nodeTargetRot;
            r.writeNode = false;
        }
    }
}

void World::deliverEvents() {
    if (events_.empty()) return;
    // Several sub-steps may report the same pair; each pair is told once a frame.
    auto events = std::move(events_);
    events_.clear();
    std::vector<std::pair<uint64_t, uint64_t>> told;
    for (const Event& e : events) {
        const auto pr = std::make_pair(e.ida, e.idb);
        if (std::find(told.begin(), told.end(), pr) != told.end()) continue;
        told.push_back(pr);
        auto tell = [](const std::shared_ptr<Node>& self, const std::shared_ptr<Node>& other) {
            if (!self || !other || self->destroyed()) return;
            // Copy: a listener may add or remove components.
            const auto comps = self->components();
            for (const auto& c : comps)
                if (auto* l = dynamic_cast<CollisionListener*>(c.get()); l && !c->destroyed()) l->onCollisionBegin(other);
        };
        tell(e.a, e.b);
        tell(e.b, e.a);
    }
}

// ---------------------------------------------------------------- queries

Vec3 World::velocity(const Rigidbody* rb) const {
    auto* r = static_cast<const Record*>(rb->record);
    if (!r || !r->body || r->resting) return {};
    return vec(r->body->getLinearVelocity());
}

Vec3 World::angularVelocity(const Rigidbody* rb) const {
    auto* r = static_cast<const Record*>(rb->record);
    if (!r || !r->body || r->resting) return {};
    return vec(r->body->getAngularVelocity());
}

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
    if (world_) s.times = world_->times;
    s.times.world = worldMs_;
    return s;
}

}  // namespace platform::physics_detail
