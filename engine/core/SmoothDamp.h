#pragma once

// Damped smoothing toward a target, as a critically damped spring: fast when
// far, slowing down as it arrives, and never passing the target. The caller
// keeps the velocity between calls (start it at zero).

#include "engine/core/Math.h"

#include <limits>

namespace furnish {

// Seconds of smoothing below which the spring would be too stiff to step stably.
constexpr float SMOOTH_DAMP_MIN_SMOOTH_TIME = 0.0001f;

// Moves current toward target over about smoothTime seconds, for a frame of deltaTime
// seconds, at no more than maxSpeed units per second; updates the velocity. A frame of no
// time changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());
// The same for points: the speed limit applies to the length of the motion.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = std::numeric_limits<float>::infinity());

} // namespace furnish
