#pragma once
// FaceCamera: keeps its node turned towards the main camera. A flat marker (a
// role's blood bar) takes the camera's own rotation, so that it lies parallel to
// the screen; with yawOnly the node only turns about the vertical, its front (-z)
// towards the camera, the way a figure standing on a turning stage keeps facing
// the player.
#include "platform/scene/component.h"

class FaceCamera : public platform::Behaviour {
public:
    bool yawOnly = false;
    void update() override;
};
