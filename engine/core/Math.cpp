#include "engine/core/Math.h"

#include <cmath>

namespace furnish {

namespace {
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // Snap values a rounding error below 360 back to zero.
    if (wrapped > 359.9995f) {
        wrapped = 0.0f;
    }
    return wrapped;
}
} // namespace

Vec3 EulerDegreesFromQuat(Quat q) {
    // Rotation matrix of yaw(y) * pitch(x) * roll(z); read the angles back from it.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    const float sinPitch = -m[2][1];
    const float pitch = std::asin(glm::clamp(sinPitch, -1.0f, 1.0f));
    float yaw = 0.0f;
    float roll = 0.0f;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

} // namespace furnish
