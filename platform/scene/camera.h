#pragma once
// The perspective camera of the 3D pass and the lights.
#include "platform/math/mat4.h"
#include "platform/scene/component.h"

namespace platform {

class Camera : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 100.f;
    Color background{0.08f, 0.05f, 0.04f, 1};

    // World to view: the camera looks along its node's +z with +y up.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const { return Mat4::perspective(fieldOfView, aspect, nearClip, farClip); }
};

class Light : public Component {
public:
    enum class Type { Directional, Point };
    Type type = Type::Directional;  // a directional light shines along its node's +z
    Color color{1.f, 0.92f, 0.8f, 1};
    float intensity = 1.f;
    float range = 10.f;             // point lights
    bool castShadows = true;
};

// Scene-wide lighting settings.
struct RenderSettings {
    Color ambient{0.35f, 0.3f, 0.28f, 1};
    static RenderSettings& current() {
        static RenderSettings s;
        return s;
    }
};

}  // namespace platform
