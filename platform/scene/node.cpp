/*
 * Keeps the scene tree and derives placement from it. Parents own children through shared
 * pointers, while children and components point back with raw pointers that have to be cleared
 * when the owner goes. World placement, rectangles and activity are computed by walking up the
 * parents on each call, so a change to an ancestor shows at once and nothing needs invalidating.
 * Destruction runs from the leaves up: children, then components, then the node's own link to its
 * parent or the scene.
 */
#include "platform/scene/node.h"

#include <algorithm>
#include <utility>

#include "platform/scene/scene.h"

namespace platform {

NodePtr Node::create(std::string name) { return std::make_shared<Node>(Private{}, std::move(name)); }

NodePtr Node::create(std::string name, const NodePtr& parent) {
    NodePtr n = create(std::move(name));
    if (parent) n->setParent(parent, false);
    return n;
}

NodePtr Node::createUI(std::string name, const NodePtr& parent) {
    NodePtr n = create(std::move(name));
    n->makeUI();
    if (parent) {
        // The layer is copied once here; later changes to the parent's layer do not reach the
        // child.
        n->setLayer(parent->layer());
        n->setParent(parent, false);
    }
    return n;
}

Node::Node(Private, std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children and components can outlive the node through other owners, so their back pointers
    // are cleared. This does not run onDestroy or set their destroyed flags; destroy() does that.
    for (auto& c : components_) c->node_ = nullptr;
    for (auto& ch : children_) ch->parent_ = nullptr;
}

NodePtr Node::parent() const { return parent_ ? parent_->shared_from_this() : nullptr; }

void Node::removeFromParent() {
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [this](const NodePtr& p) { return p.get() == this; });
        // Cleared before the erase, because the erase may free this node and a later write would
        // touch released memory.
        parent_ = nullptr;
        if (it != sib.end()) sib.erase(it);  // may release the last owner; callers hold a reference
    } else if (sceneRoot_) {
        Scene::current().removeRoot(this);
    }
}

void Node::setParent(const NodePtr& parent, bool worldPositionStays) {
    // A null parent for a parentless node also returns here, so a loose node does not become a
    // scene root this way.
    if (parent.get() == parent_) return;
    if (parent && (parent.get() == this || parent->isChildOf(this))) return;  // would make a cycle
    // The old parent may hold the last reference, so this one keeps the node alive between removal
    // and insertion.
    NodePtr self = shared_from_this();
    // Must be read before removal, since it depends on the link to the old ancestors.
    const bool wasInScene = inScene();
    Vec3 worldPos{}, worldScale{};
    Quat worldRot{};
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    removeFromParent();
    if (parent) {
        parent_ = parent.get();
        parent->children_.push_back(self);
    } else if (wasInScene) {
        Scene::current().addRoot(self);
    }
    if (worldPositionStays) {
        const Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        // A world scale of 2 under a parent scale of 0.5 needs a local scale of 4. On an axis
        // where the parent scale is zero, the world value is used as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
        setRotation(worldRot);
        setPosition(worldPos);
    }
}

int Node::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : Scene::current().roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    // A node in neither list, such as a loose one, also reports 0.
    return 0;
}

void Node::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : Scene::current().roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](const NodePtr& p) { return p.get() == this; });
    if (it == list.end()) return;
    NodePtr self = *it;
    list.erase(it);
    // The index counts positions after removal: moving A to 5 in A, B, C clamps to 2 and gives B,
    // C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
}

void Node::setAsLastSibling() { setSiblingIndex(1 << 30); }
void Node::setAsFirstSibling() { setSiblingIndex(0); }

// Empty segments are skipped, so "a//b" equals "a/b" and an empty path gives null. There is no
// backtracking: if the first child "a" lacks "b", a later sibling also named "a" is not tried.
NodePtr Node::find(std::string_view path) const {
    const Node* cur = this;
    NodePtr found;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;
        found = nullptr;
        for (const auto& ch : cur->children_)
            if (ch->name_ == seg) {
                found = ch;
                break;
            }
        if (!found) return nullptr;
        cur = found.get();
    }
    return found;
}

// A child is tested before its own subtree, and that whole subtree before the next sibling.
NodePtr Node::findDeep(std::string_view name) const {
    for (const auto& ch : children_) {
        if (ch->name_ == name) return ch;
        if (auto n = ch->findDeep(name)) return n;
    }
    return nullptr;
}

std::string Node::path() const {
    std::string p = name_;
    for (const Node* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
    return p;
}

bool Node::isChildOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return !destroyed_;
}

bool Node::inScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->sceneRoot_;
}

// ---- placement

Vec2 Node::anchorReference() const {
    // Without a rectangle on both sides the reference is the parent's origin, so anchoredPosition
    // equals the local x and y. For a parent 200 wide with a centred pivot, anchors at 1 give x =
    // -100 + 200 = 100.
    if (!rect_ || !parent_ || !parent_->rect_) return {};
    const Rect pr = parent_->rect();
    const auto& r = *rect_;
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    return {pr.x + pr.w * lerp(r.anchorMin.x, r.anchorMax.x, r.pivot.x),
            pr.y + pr.h * lerp(r.anchorMin.y, r.anchorMax.y, r.pivot.y)};
}

Vec3 Node::localPosition() const {
    if (!rect_) return position_;
    const Vec2 ref = anchorReference();
    return {ref.x + rect_->anchoredPosition.x, ref.y + rect_->anchoredPosition.y, position_.z};
}

// Inverse of localPosition(): the anchor reference is subtracted here because it is added back on
// reading.
void Node::setLocalPosition(Vec3 p) {
    if (!rect_) {
        position_ = p;
        return;
    }
    const Vec2 ref = anchorReference();
    rect_->anchoredPosition = {p.x - ref.x, p.y - ref.y};
    position_.z = p.z;
}

Mat4 Node::localToWorld() const {
    Mat4 m = localMatrix();
    // Each ancestor multiplies from the left, so a point passes through the nearest placement
    // first.
    for (const Node* n = parent_; n; n = n->parent_) m = n->localMatrix() * m;
    return m;
}

Vec3 Node::position() const { return localToWorld().transformPoint({0, 0, 0}); }

void Node::setPosition(Vec3 world) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

Quat Node::rotation() const {
    Quat q = rotation_;
    for (const Node* n = parent_; n; n = n->parent_) q = n->rotation_ * q;
    return q;
}

void Node::setRotation(const Quat& world) {
    rotation_ = parent_ ? (parent_->rotation().inverse() * world).normalized() : world;
}

// Multiplies scales per axis and ignores rotations, so it is approximate when a rotated node sits
// under an unevenly scaled one.
Vec3 Node::lossyScale() const {
    Vec3 s = scale_;
    for (const Node* n = parent_; n; n = n->parent_) s = Vec3::scale(s, n->scale_);
    return s;
}

// ---- rectangle

RectTransform& Node::makeUI() {
    if (!rect_) {
        rect_ = std::make_unique<RectTransform>();
        // Carries x and y over, since localPosition() stops reading them from position_ once a
        // rectangle exists.
        rect_->anchoredPosition = {position_.x, position_.y};
    }
    return *rect_;
}

Rect Node::rect() const {
    if (!rect_) return {};
    const auto& r = *rect_;
    float w = r.sizeDelta.x, h = r.sizeDelta.y;
    // With a parent 200 wide, anchors 0 to 1 and a sizeDelta of -20, the width is 180, and a pivot
    // of 0.5 puts x at -90. Under a parent without a rectangle, sizeDelta is the whole size.
    if (parent_ && parent_->rect_) {
        const Rect pr = parent_->rect();
        w += pr.w * (r.anchorMax.x - r.anchorMin.x);
        h += pr.h * (r.anchorMax.y - r.anchorMin.y);
    }
    return {-r.pivot.x * w, -r.pivot.y * h, w, h};
}

Vec2 Node::anchoredPosition() const { return rect_ ? rect_->anchoredPosition : Vec2{position_.x, position_.y}; }

void Node::setAnchoredPosition(Vec2 p) {
    if (rect_) rect_->anchoredPosition = p;
    else position_ = {p.x, p.y, position_.z};
}

Vec2 Node::sizeDelta() const { return rect_ ? rect_->sizeDelta : Vec2{}; }

void Node::setSizeDelta(Vec2 d) { makeUI().sizeDelta = d; }

void Node::setSize(Vec2 size) {
    auto& r = makeUI();
    Vec2 span{};
    if (parent_ && parent_->rect_) {
        const Rect pr = parent_->rect();
        span = {pr.w * (r.anchorMax.x - r.anchorMin.x), pr.h * (r.anchorMax.y - r.anchorMin.y)};
    }
    // Inverse of the sum in rect(): a size of 180 over an anchor span of 200 stores -20.
    r.sizeDelta = {size.x - span.x, size.y - span.y};
}

// ---- components and lifetime

void Node::attach(std::shared_ptr<Component> c) {
    // The back pointer and the list entry are set before onAttach(), so the hook can already use
    // its node.
    c->node_ = this;
    components_.push_back(c);
    c->onAttach();
}

void Node::detachComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [c](const std::shared_ptr<Component>& p) { return p.get() == c; });
    if (it != components_.end()) components_.erase(it);
}

void Node::destroy() {
    if (destroyed_) return;
    NodePtr self = shared_from_this();
    // Set before any hook runs, so a nested destroy() on this node returns at once.
    destroyed_ = true;
    // Children first, from the last, so that each leaves its parent's list cleanly.
    while (!children_.empty()) {
        NodePtr ch = children_.back();
        ch->destroy();
        // A child normally unlinks itself. One already flagged destroyed returns early and would
        // stay in the list, so it is popped here to keep the loop from running forever.
        if (!children_.empty() && children_.back() == ch) children_.pop_back();
    }
    // Iterates over a copy because each component erases itself from components_. The last
    // attached goes first.
    auto comps = components_;
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) (*it)->destroy();
    removeFromParent();
}

// ---- Component and Behaviour

std::shared_ptr<Node> Component::nodePtr() const { return node_ ? node_->shared_from_this() : nullptr; }

void Component::destroy() {
    if (destroyed_) return;
    // Detaching drops the node's reference, which may be the last one.
    auto self = shared_from_this();
    destroyed_ = true;
    // Runs while node_ is still set, so the hook can reach its node, though destroyed() is already
    // true.
    onDestroy();
    // A component may outlive its node in someone's list; it must not point at freed memory.
    if (Node* n = std::exchange(node_, nullptr)) n->detachComponent(this);
}

bool Behaviour::isLive() const {
    return enabled && !destroyed() && node() && node()->activeInHierarchy() && node()->inScene();
}

void Behaviour::onAttach() {
    // Registration happens on attach, even if the node is not in the scene yet; isLive() checks
    // that later. An override that skips this base call leaves the behaviour unregistered.
    Scene::current().registerBehaviour(std::static_pointer_cast<Behaviour>(shared_from_this()));
}

}  // namespace platform
