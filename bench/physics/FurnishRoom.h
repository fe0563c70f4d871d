#pragma once

// The benchmark room in our own physics world.

#include "BenchRoom.h"

#include "engine/physics/PhysicsWorld.h"

#include <optional>
#include <vector>

namespace furnish::bench {

class FurnishRoom {
public:
    explicit FurnishRoom(const std::vector<RoomBox>& boxes);
    // The nearest hit of one ray; the box index travels as the user handle.
    std::optional<BenchHit> Raycast(const BenchRay& ray) const;

private:
    PhysicsWorld _world;
};

} // namespace furnish::bench
