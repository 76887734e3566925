#include "platform/scene/camera.h"

#include "platform/scene/node.h"

namespace platform {

Mat4 Camera::viewMatrix() const {
    if (!node()) return {};
    // Inverse of the camera's rigid world placement (scale ignored).
    const Quat inv = node()->rotation().inverse();
    const Vec3 p = node()->position();
    Mat4 m = Mat4::rotation(inv);
    const Vec3 t = inv * (-p);
    m.at(0, 3) = t.x;
    m.at(1, 3) = t.y;
    m.at(2, 3) = t.z;
    return m;
}

}  // namespace platform
