#pragma once

// The result of one ray query against the scene's colliders. A query that hits
// nothing still gives a RayHit, one with no collider.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace furnish {

class BoxCollider;

struct RayHit {
    Ref<BoxCollider> collider; // the collider hit; empty when the ray hit nothing
    Vec3 point{0.0f};          // world point where the ray enters the collider
    float distance = 0.0f;     // from the ray's origin along its unit direction
    Vec3 normal{0.0f};         // outward unit normal of the face entered
};

} // namespace furnish
