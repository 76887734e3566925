/*
 * Builds, combines and takes apart rotations held as quaternions. euler() and eulerAngles() share
 * one convention, y * x * z, so z is applied first, then x, then y; changing the order in one
 * requires changing the other. Angles go in and come out in degrees, while axisAngle() takes
 * radians.
 */
#include "platform/math/quat.h"

#include <algorithm>
#include <cmath>

namespace platform {

Quat Quat::axisAngle(Vec3 axis, float radians) {
    const Vec3 n = normalize(axis);
    const float s = std::sin(radians * 0.5f);
    return {n.x * s, n.y * s, n.z * s, std::cos(radians * 0.5f)};
}

Quat Quat::euler(Vec3 d) {
    const Quat qx = axisAngle({1, 0, 0}, d.x * kDeg2Rad);
    const Quat qy = axisAngle({0, 1, 0}, d.y * kDeg2Rad);
    const Quat qz = axisAngle({0, 0, 1}, d.z * kDeg2Rad);
    return qy * qx * qz;
}

float wrapDegrees(float degrees) {
    // fmod keeps the sign of its input, so -450 gives -90, and adding 360 gives 270.
    float a = std::fmod(degrees, 360.f);
    if (a < 0) a += 360.f;
    if (a >= 360.f) a = 0.f;  // a tiny negative value rounds up to 360
    return a;
}

Vec3 Quat::eulerAngles() const {
    const Quat q = normalized();
    // Entries of the rotation matrix R = Ry * Rx * Rz that the angles come from.
    const float r02 = 2 * (q.x * q.z + q.w * q.y);
    const float r12 = 2 * (q.y * q.z - q.w * q.x);
    const float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    const float r10 = 2 * (q.x * q.y + q.w * q.z);
    const float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sx = std::clamp(-r12, -1.f, 1.f);
    float ax = std::asin(sx), ay, az;
    if (std::fabs(sx) < 0.9999999f) {
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {  // gimbal lock: put the whole turn about the vertical into y
        const float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        const float r20 = 2 * (q.x * q.z - q.w * q.y);
        ay = std::atan2(-r20, r00);
        az = 0;
    }
    return {wrapDegrees(ax * kRad2Deg), wrapDegrees(ay * kRad2Deg), wrapDegrees(az * kRad2Deg)};
}

// Dividing by the squared length makes this a true inverse for quaternions of other lengths too.
Quat Quat::inverse() const {
    const float n = x * x + y * y + z * z + w * w;
    if (n <= 0) return {};
    return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n <= 0) return {};
    return {x / n, y / n, z / n, w / n};
}

Quat operator*(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates without building a matrix; the shortcut holds for unit quaternions.
Vec3 operator*(const Quat& q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v) * 2.f;
    return v + t * q.w + cross(u, t);
}

// q and -q describe the same rotation, so the sign of the dot product is dropped.
bool sameRotation(const Quat& a, const Quat& b, float tolerance) {
    return std::fabs(dot(a.normalized(), b.normalized())) > 1.f - tolerance;
}

}  // namespace platform
