#pragma once
// Scene nodes: a named object in the scene tree with a parent, ordered children,
// an active flag, a layer, a local placement and attached components.
//
// Nodes are always created with Node::create and shared through NodePtr. A parent
// owns its children; anyone else holding a NodePtr keeps the object (not its place
// in the tree) alive, so a destroyed node can still be asked whether it is
// destroyed. UI nodes additionally carry a rectangle (RectTransform).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math/mat4.h"
#include "platform/scene/component.h"
#include "platform/scene/rect_transform.h"

namespace platform {

class Node;
using NodePtr = std::shared_ptr<Node>;

class Node : public std::enable_shared_from_this<Node> {
    struct Private {};

public:
    // A new node without a parent. It is not part of the scene until it is given a
    // parent in the scene or added as a scene root (Scene::addRoot).
    static NodePtr create(std::string name = "GameObject");
    // A new node placed under `parent` at the identity local placement.
    static NodePtr create(std::string name, const NodePtr& parent);
    // A new UI node (with a rectangle) under `parent`.
    static NodePtr createUI(std::string name, const NodePtr& parent);

    Node(Private, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodePtr ptr() { return shared_from_this(); }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // ---- hierarchy
    NodePtr parent() const;
    Node* parentRaw() const { return parent_; }
    // Re-parents; with worldPositionStays the world placement is kept, otherwise the
    // local placement. A null parent makes the node parentless (and, if it was in
    // the scene, a scene root).
    void setParent(const NodePtr& parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    const NodePtr& child(size_t i) const { return children_[i]; }
    const std::vector<NodePtr>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    // A descendant by a name or a slash path ("blood/bar"); each segment names a
    // direct child (the first of that name, active or not). Null when absent.
    NodePtr find(std::string_view path) const;
    // The first node of that name in the whole subtree, depth first (not this one).
    NodePtr findDeep(std::string_view name) const;
    // The slash path from the topmost ancestor ("Canvas/container/pages").
    std::string path() const;
    bool isChildOf(const Node* ancestor) const;

    // ---- activity
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active) { active_ = active; }
    // True when the node's topmost ancestor is a root of the scene.
    bool inScene() const;

    // ---- placement (local)
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);
    const Quat& localRotation() const { return rotation_; }
    void setLocalRotation(const Quat& q) { rotation_ = q; }
    Vec3 localEulerAngles() const { return rotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) { rotation_ = Quat::euler(degrees); }
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s) { scale_ = s; }
    Mat4 localMatrix() const { return Mat4::trs(localPosition(), rotation_, scale_); }

    // ---- placement (world)
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverse(); }
    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    Vec3 lossyScale() const;
    Vec3 transformPoint(Vec3 local) const { return localToWorld().transformPoint(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocal().transformPoint(world); }

    // ---- UI rectangle
    bool isUI() const { return rect_ != nullptr; }
    // Gives the node a rectangle (a no-op when it has one).
    RectTransform& makeUI();
    RectTransform* rectTransform() const { return rect_.get(); }
    // The rectangle in the node's own space: x, y of the lower-left corner
    // relative to the pivot, and the size. An empty rectangle for non-UI nodes.
    Rect rect() const;
    Vec2 size() const { const Rect r = rect(); return {r.w, r.h}; }
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    Vec2 sizeDelta() const;
    void setSizeDelta(Vec2 d);
    // Sets the size of the rectangle keeping the anchors (sizeDelta follows).
    void setSize(Vec2 size);

    // ---- components
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Components of the subtree, this node first, then children depth first in
    // child order; at most one (the first) per node when firstPerNode.
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = true, bool firstPerNode = false) const {
        if (!includeInactive && !active_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
                if (firstPerNode) break;
            }
        for (const auto& ch : children_) ch->getComponentsInChildren(out, includeInactive, firstPerNode);
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = true) const {
        if (!includeInactive && !active_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->template getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // ---- lifetime
    // Destroys the node, its subtree and their components at once: they leave the
    // tree, are flagged destroyed and stop taking part in anything.
    void destroy();
    bool destroyed() const { return destroyed_; }

private:
    friend class Component;
    friend class Scene;
    void attach(std::shared_ptr<Component> c);
    void detachComponent(Component* c);
    void removeFromParent();
    Vec2 anchorReference() const;  // where anchoredPosition is measured from, in parent space

    std::string name_;
    int layer_ = 0;
    bool active_ = true;
    bool destroyed_ = false;
    bool sceneRoot_ = false;
    Node* parent_ = nullptr;
    std::vector<NodePtr> children_;
    Vec3 position_{};  // for UI nodes under a UI parent, only z is used (see anchored)
    Quat rotation_{};
    Vec3 scale_{1, 1, 1};
    std::unique_ptr<RectTransform> rect_;
    std::vector<std::shared_ptr<Component>> components_;
};

// Shorthand for "present and not destroyed".
inline bool alive(const Node* n) { return n && !n->destroyed(); }
inline bool alive(const NodePtr& n) { return n && !n->destroyed(); }

}  // namespace platform
