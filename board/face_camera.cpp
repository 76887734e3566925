/*
 * Turns the node on each update, either by copying the camera's rotation or by computing a yaw
 * from the two positions.
 */
#include "board/face_camera.h"

#include <cmath>

#include "platform/scene/node.h"
#include "platform/scene/scene.h"

void FaceCamera::update() {
    platform::NodePtr cam = platform::Scene::current().findRoot("Main Camera");
    platform::Node* self = node();
    if (!cam || !self) return;
    if (!yawOnly) {
        self->setRotation(cam->rotation());
        return;
    }
    const platform::Vec3 d = self->position() - cam->position();
    // Straight above or below the camera there is no direction to take a yaw from, so the last
    // rotation stays.
    if (d.x * d.x + d.z * d.z < 1e-8f) return;
    // An offset of x 1 and z 1 gives 45 degrees.
    const float yaw = std::atan2(d.x, d.z) * platform::kRad2Deg;
    self->setRotation(platform::Quat::euler(0, yaw, 0));
}
