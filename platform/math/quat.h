#pragma once
// Rotations as unit quaternions. Euler angles are degrees applied in the order
// z, then x, then y (q = Ry * Rx * Rz); read back, each angle lies in [0, 360).
#include "platform/math/vec.h"

namespace platform {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat identity() { return {}; }
    static Quat axisAngle(Vec3 axis, float radians);
    static Quat euler(Vec3 degrees);  // order z, x, y
    static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
    Vec3 eulerAngles() const;  // degrees, each in [0, 360)

    Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat inverse() const;
    Quat normalized() const;
    friend Quat operator*(const Quat& a, const Quat& b);
    friend Vec3 operator*(const Quat& q, Vec3 v);
    friend bool operator==(const Quat&, const Quat&) = default;
};

inline float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// True when both describe the same orientation within a small tolerance.
bool sameRotation(const Quat& a, const Quat& b, float tolerance = 1e-6f);

// Normalises an angle in degrees into [0, 360).
float wrapDegrees(float degrees);

constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

}  // namespace platform
