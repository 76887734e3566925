#pragma once
// Procedural meshes: box, cylinder (and cone), sphere, capsule, plane, lathe
// (a profile turned about the y axis) and extrusion (a 2D outline given depth).
//
// Every mesh is centred on its node's origin, y up. Triangles are wound so that
// cross(b - a, c - a) points out of the surface (clockwise seen from the front,
// as usual in a left-handed world), and normals point outwards.
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/resources.h"

namespace platform {

class Meshes {
public:
    static std::shared_ptr<Mesh> box(Vec3 size);
    // A cylinder along y; radiusTop differs from radius for a cone or frustum
    // (0 gives a pointed cone without a top cap).
    static std::shared_ptr<Mesh> cylinder(float radius, float height, int segments, float radiusTop = -1);
    static std::shared_ptr<Mesh> sphere(float radius, int segments, int rings);
    // height is the full height, caps included (at least 2 * radius).
    static std::shared_ptr<Mesh> capsule(float radius, float height, int segments, int rings);
    // A flat rectangle in the xz plane facing +y.
    static std::shared_ptr<Mesh> plane(Vec2 size);
    // Profile points (radius, y) from the bottom up along the outside; each
    // profile segment gets its own normals (hard edges) unless smooth.
    static std::shared_ptr<Mesh> lathe(const std::vector<Vec2>& profile, int segments, bool smooth = false);
    // A simple polygon in the xy plane (either winding), extruded along z from
    // -depth/2 to depth/2, with both caps.
    static std::shared_ptr<Mesh> extrusion(const std::vector<Vec2>& outline, float depth);

    // From a template description {"shape": "box", "size": [1, 1, 1]} and so on;
    // throws std::invalid_argument naming the bad field.
    static std::shared_ptr<Mesh> fromDescription(const nlohmann::json& description);
};

}  // namespace platform
