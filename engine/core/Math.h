#pragma once

// The engine's value types. glm supplies the arithmetic; the names are the ones
// the game code is written against.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace furnish {

using Vec2 = glm::vec2; // two 32-bit floats x, y
using Vec3 = glm::vec3; // three 32-bit floats x, y, z
using Vec4 = glm::vec4;
using Quat = glm::quat; // a rotation quaternion (w, x, y, z)
using Mat4 = glm::mat4;

// An RGBA colour with components in [0, 1].
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

// An axis-aligned box given by its centre and its extents (half the size).
struct AxisBox {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    // Builds the box that spans the two corners.
    static AxisBox FromMinMax(Vec3 minimum, Vec3 maximum) {
        return {(minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f};
    }
    // Builds a box from its centre and its full size.
    static AxisBox FromCenterSize(Vec3 centerPoint, Vec3 size) { return {centerPoint, size * 0.5f}; }

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    // Grows the box so that it also holds the point.
    void Encapsulate(Vec3 point) { *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point)); }
    bool Contains(Vec3 point) const {
        return glm::all(glm::lessThanEqual(Min(), point)) && glm::all(glm::lessThanEqual(point, Max()));
    }
    friend bool operator==(const AxisBox&, const AxisBox&) = default;
};

// Rotation from Euler angles in degrees, applied z, then x, then y (yaw last),
// the convention of the content files.
inline Quat QuatFromEulerDegrees(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
           glm::angleAxis(r.z, Vec3(0, 0, 1));
}

// The inverse of QuatFromEulerDegrees, angles in [0, 360).
Vec3 EulerDegreesFromQuat(Quat rotation);

} // namespace furnish
