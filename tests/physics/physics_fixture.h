/*
 * Gives each test an empty scene with one root node, and removes everything again afterwards. The
 * helpers hang their nodes below that root, and frames() then advances the world. Tests may call
 * SetUp() again midway to start over, so it has to work on a world already in use.
 */
#pragma once
// A clean scene and physics world for each test, with helpers to build bodies.
#include <gtest/gtest.h>

#include "platform/core/frame.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"

namespace physics_test {

using namespace platform;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene::current().clear();
        Physics::reset();
        Time::timeScale = 1.f;
        root = Node::create("root");
        Scene::current().addRoot(root);
    }
    void TearDown() override {
        Scene::current().clear();
        Physics::reset();
        Time::timeScale = 1.f;
    }

    // A static floor whose top is at y = 0.
    NodePtr floor(float halfSize = 10) {
        auto n = Node::create("floor", root);
        // The box is 1 high, so a centre at -0.5 puts its top at 0.
        n->setLocalPosition({0, -0.5f, 0});
        n->addComponent<BoxCollider>(Vec3{2 * halfSize, 1, 2 * halfSize});
        return n;
    }
    NodePtr box(const std::string& name, Vec3 pos, Vec3 size = {1, 1, 1}, float mass = 1) {
        auto n = Node::create(name, root);
        n->setLocalPosition(pos);
        n->addComponent<BoxCollider>(size);
        n->addComponent<Rigidbody>()->setMass(mass);
        return n;
    }
    NodePtr coin(const std::string& name, Vec3 pos) {
        auto n = Node::create(name, root);
        n->setLocalPosition(pos);
        // Radius 0.2 and height 0.07: a coin lying flat on the floor has its centre at y = 0.035.
        auto* col = n->addComponent<CylinderCollider>(0.2f, 0.07f);
        col->material.rollingFriction = 0.02f;
        col->material.spinningFriction = 0.02f;
        auto* rb = n->addComponent<Rigidbody>();
        rb->setAngularDrag(0.3f);
        rb->setMass(0.1f);
        rb->setCollisionDetection(CollisionDetection::Continuous);
        return n;
    }
    // At time scale 1 a frame is 1/60 s, so frames(60) simulates one second.
    void frames(int count) {
        for (int i = 0; i < count; ++i) Physics::stepFrame();
    }

    NodePtr root;
};

}  // namespace physics_test
