#pragma once

// The nearest collider a ray query of the PhysicsWorld found.

#include "engine/core/Math.h"
#include "engine/physics/ColliderId.h"

#include <cstdint>

namespace furnish {

struct ColliderHit {
    ColliderId collider;          // the collider hit
    std::uint64_t userHandle = 0; // that collider's user handle
    Vec3 point{0.0f};             // world point where the ray enters it
    float distance = 0.0f;        // from the ray's origin along its unit direction
    Vec3 normal{0.0f};            // outward unit normal of the face entered
};

} // namespace furnish
