// The world's records: which nodes are bodies. Rigidbody and Collider
// components report their coming and going here; at the next frame each collider
// joins the nearest body above it, or a static record of its own node.
#include "platform/physics/world.h"

#include <memory>
#include <vector>

#include "platform/core/log.h"

namespace platform::physics_detail {
namespace {

// The nearest node, this one or above, with a live Rigidbody.
Node* bodyNodeFor(Node* n) {
    for (Node* p = n; p; p = p->parentRaw())
        if (auto* rb = p->getComponent<Rigidbody>(); rb && !rb->destroyed()) return p;
    return nullptr;
}

}  // namespace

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

}  // namespace platform::physics_detail
