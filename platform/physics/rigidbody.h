#pragma once
// A rigid body on a scene node. Its shape is the union of the colliders on its
// node and on descendant nodes that carry no body of their own.
//
// Dynamic bodies are moved by the simulation, which writes their node's world
// placement after every physics frame; placing the node from code teleports the
// body (keeping its velocity). Kinematic bodies follow their node, or the target
// given by movePosition / moveRotation, and push dynamic bodies out of their way
// with the velocity of that motion, spread over the frame's sub-steps.
//
// Changes made through this component take effect at the next physics frame.
#include <cstdint>

#include "platform/math/quat.h"
#include "platform/scene/component.h"

namespace platform {

enum class CollisionDetection {
    Discrete,    // fast bodies may pass through thin ones
    Continuous,  // swept test when a sub-step moves the body further than its own thickness
};

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // ---- settings (re-read at the next physics frame)
    float mass() const { return mass_; }
    void setMass(float m);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool k);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    // Linear and angular damping, per second (0: none).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    // Upper bound of the angular speed, radians per second.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w);
    CollisionDetection collisionDetection() const { return ccd_; }
    void setCollisionDetection(CollisionDetection c);

    // ---- motion
    // Velocity (units per second) and angular velocity (radians per second), world axes.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    // Adds to the velocity / angular velocity at the next physics frame, whatever the
    // mass (world axes).
    void addVelocityChange(Vec3 dv);
    void addAngularVelocityChange(Vec3 dw);
    // Kinematic moves: the body travels to this world position / rotation during the
    // next physics frame; its node follows.
    void movePosition(Vec3 worldPosition);
    void moveRotation(const Quat& worldRotation);

    // A dynamic body at rest takes no part in the simulation until something moves
    // it; it wakes by itself when touched by a moving body.
    bool isSleeping() const;
    void wakeUp();

    // ---- internal (the physics world)
    struct Pending {
        Vec3 dv{}, dw{};
        bool hasDv = false, hasDw = false;
        bool hasVelocity = false, hasAngularVelocity = false;
        Vec3 velocity{}, angularVelocity{};
        bool hasMovePosition = false, hasMoveRotation = false;
        Vec3 movePosition{};
        Quat moveRotation{};
        bool wake = false;
    };
    Pending& pending() { return pending_; }
    void* record = nullptr;  // the world's record of this body, when built

protected:
    void onAttach() override;
    void onDestroy() override;

private:
    void changed();

    float mass_ = 1.f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 50.f;
    CollisionDetection ccd_ = CollisionDetection::Discrete;
    Pending pending_;
};

}  // namespace platform
