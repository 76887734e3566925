#pragma once
// Simple meshes built in code: boxes, cylinders (a coin is a flat one), spheres
// and planes, centred on the origin, with outward normals and texture
// coordinates. Templates and code use them for the board's basic shapes.
#include <memory>

#include "platform/scene/resources.h"

namespace platform {

class Primitives {
public:
    static std::shared_ptr<Mesh> box(Vec3 size);
    // Axis along y; `segments` around (at least 3).
    static std::shared_ptr<Mesh> cylinder(float radius, float height, int segments = 32);
    static std::shared_ptr<Mesh> sphere(float radius, int segments = 32, int rings = 16);
    // In the xz plane, facing +y.
    static std::shared_ptr<Mesh> plane(float width, float depth);
};

}  // namespace platform
