#pragma once

// The benchmark room as scene objects with BoxCollider components, queried
// through the Physics facade: what the game pays per ray, including bringing
// the colliders up to date with their objects.

#include "BenchRoom.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"

#include <memory>
#include <optional>
#include <vector>

namespace furnish::bench {

class SceneRoom {
public:
    explicit SceneRoom(const std::vector<RoomBox>& boxes);
    // The nearest hit of one ray (the box index is not tracked: always 0).
    std::optional<BenchHit> Raycast(const BenchRay& ray) const;

private:
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<Physics> _physics;
};

} // namespace furnish::bench
