#pragma once
// Colliders: the shapes of bodies. A collider on a node without a Rigidbody of its
// own belongs to the nearest ancestor that has one; with none, its node is a static
// obstacle (which follows its node if code moves it). Shapes are in the node's local
// space, offset by `center`, and scaled by the node's world scale at the time the
// body is built.
//
// A body's surface (friction, restitution) is that of its first collider.
#include <memory>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"

namespace platform {

struct PhysicsMaterial {
    float friction = 0.5f;
    float restitution = 0.f;
    float rollingFriction = 0.f;   // resists rolling on an edge
    float spinningFriction = 0.f;  // resists spinning on a face
};

enum class Axis { X = 0, Y = 1, Z = 2 };

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Cylinder, ConvexHull };

    explicit Collider(Kind kind) : kind_(kind) {}
    ~Collider() override;

    Kind kind() const { return kind_; }
    Vec3 center{};
    PhysicsMaterial material;

    // Call after changing a shape's fields on a body that already exists: the body's
    // shape is rebuilt at the next physics frame.
    void changed();

    void* record = nullptr;  // the world's record of the body this collider belongs to

protected:
    void onAttach() override;
    void onDestroy() override;

private:
    Kind kind_;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    explicit BoxCollider(Vec3 s) : Collider(Kind::Box), size(s) {}
    Vec3 size{1, 1, 1};  // full edge lengths
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    explicit SphereCollider(float r) : Collider(Kind::Sphere), radius(r) {}
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    CapsuleCollider(float r, float h, Axis a = Axis::Y) : Collider(Kind::Capsule), radius(r), height(h), direction(a) {}
    float radius = 0.5f;
    float height = 2.f;  // end to end, caps included
    Axis direction = Axis::Y;
};

class CylinderCollider : public Collider {
public:
    CylinderCollider() : Collider(Kind::Cylinder) {}
    CylinderCollider(float r, float h, Axis a = Axis::Y) : Collider(Kind::Cylinder), radius(r), height(h), direction(a) {}
    float radius = 0.5f;
    float height = 1.f;
    Axis direction = Axis::Y;
};

// The convex hull of a set of points (at least four, not all in one plane).
class ConvexHullCollider : public Collider {
public:
    ConvexHullCollider() : Collider(Kind::ConvexHull) {}
    explicit ConvexHullCollider(std::vector<Vec3> p) : Collider(Kind::ConvexHull), points(std::move(p)) {}
    std::vector<Vec3> points;
};

}  // namespace platform
