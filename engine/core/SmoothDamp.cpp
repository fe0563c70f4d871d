#include "engine/core/SmoothDamp.h"

#include <algorithm>

namespace furnish {

namespace {

// One step of x'' = -2w x' - w^2 x (x the offset from the target, w = 2 / smoothTime), whose
// exact solution over a step t is x(t) = (x0 + (v0 + w x0) t) e^(-wt) and
// v(t) = (v0 - w (v0 + w x0) t) e^(-wt). e^(-wt) is taken from a rational approximation that
// stays positive and stable for any step. The same code serves floats and vectors, since glm's
// length and dot accept both.
template <typename Value>
Value DampStep(Value current, Value target, Value& velocity, float smoothTime, float deltaTime,
               float maxSpeed) {
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    smoothTime = std::max(SMOOTH_DAMP_MIN_SMOOTH_TIME, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    // The spring pulls toward a target no further away than the speed limit allows.
    Value offset = current - target;
    const float maxOffset = maxSpeed * smoothTime;
    const float distance = glm::length(offset);
    if (distance > maxOffset) {
        offset = offset * (maxOffset / distance);
    }
    const Value reachableTarget = current - offset;

    const Value push = (velocity + omega * offset) * deltaTime;
    velocity = (velocity - omega * push) * decay;
    Value next = reachableTarget + (offset + push) * decay;

    // A velocity carried in from earlier frames could swing past the target: stop on it instead.
    if (glm::dot(target - current, next - target) > 0.0f) {
        next = target;
        velocity = Value(0.0f);
    }
    return next;
}

} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    return DampStep(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    return DampStep(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

} // namespace furnish
