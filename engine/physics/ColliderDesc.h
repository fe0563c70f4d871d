#pragma once

// Everything a PhysicsWorld needs to know about a new collider.

#include "engine/physics/OrientedBox.h"

#include <cstdint>

namespace furnish {

// Whether a collider is solid (rays hit it) or a trigger volume (it reports
// what overlaps it, and rays pass through unless they ask for triggers).
enum class ColliderKind : std::uint8_t { Solid, Trigger };

// Whether a ray query sees trigger volumes.
enum class TriggerInteraction : std::uint8_t { Ignore, Collide };

struct ColliderDesc {
    OrientedBox box;                         // pose and size in world space
    int layer = 0;                           // physics layer index in [0, 32)
    bool enabled = true;                     // disabled colliders take part in nothing
    ColliderKind kind = ColliderKind::Solid; // solid or trigger
    std::uint64_t userHandle = 0;            // opaque to the world, handed back in hits and contacts
};

} // namespace furnish
