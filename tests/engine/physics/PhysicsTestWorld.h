#pragma once

// A PhysicsWorld with short ways to add boxes by layer name (the test layers), for the tests.

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/TestLayers.h"

#include <string_view>

namespace furnish::test {

struct BoxSpec {
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    std::string_view layer = "Default";
    std::uint64_t handle = 0;
    float yawDegrees = 0.0f; // turn about the world y axis
    ColliderKind kind = ColliderKind::Solid;
    bool enabled = true;
};

inline OrientedBox MakeBox(Vec3 center, Vec3 size, float yawDegrees = 0.0f) {
    return OrientedBox::FromRotation(center, QuatFromEulerDegrees({0.0f, yawDegrees, 0.0f}), size * 0.5f);
}

class PhysicsTestWorld {
public:
    PhysicsTestWorld() { NameTestLayers(); }

    ColliderId Add(const BoxSpec& spec) {
        ColliderDesc desc;
        desc.box = MakeBox(spec.center, spec.size, spec.yawDegrees);
        desc.layer = PhysicsLayers::LayerFromName(spec.layer);
        desc.kind = spec.kind;
        desc.enabled = spec.enabled;
        desc.userHandle = spec.handle;
        return world.AddCollider(desc);
    }
    // The user handle of the nearest hit, 0 for none.
    std::uint64_t HitHandle(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                            TriggerInteraction triggers = TriggerInteraction::Ignore) const {
        const auto hit = world.Raycast(origin, direction, maxDistance, mask, triggers);
        return hit ? hit->userHandle : 0;
    }

    PhysicsWorld world;
};

} // namespace furnish::test
