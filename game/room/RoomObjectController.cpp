/*
 * Works out a room's limits and floor from the scene beneath its root and keeps the results. MaxX
 * and MaxZ share one pass, CalculateLimits, which fills both, while FloorBounds unites the floor
 * colliders. FloorPointAlong builds on all three to turn a pointer ray into a spot on the floor.
 * Nothing here resets the cached values, so walls or colliders that change after the first read go
 * unnoticed; FloorCellBounds keeps nothing and asks the grid on each call.
 */
#include "game/room/RoomObjectController.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/SceneObject.h"
#include "game/room/FloorCreater.h"
#include "game/room/WallObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace furnish {

void RoomObjectController::Describe(ComponentType<RoomObjectController>& type) {
    type.Field("_floorCreater", &RoomObjectController::_floorCreater);
}

float RoomObjectController::MaxX() const {
    if (!_maxX) {
        CalculateLimits();
    }
    return *_maxX;
}

float RoomObjectController::MaxZ() const {
    if (!_maxZ) {
        CalculateLimits();
    }
    return *_maxZ;
}

AxisBox RoomObjectController::FloorCellBounds() const {
    const FloorCreater* floorCreater = _floorCreater.Get();
    if (!floorCreater) {
        Log::Error("room '{}' has no floor grid", Owner().Path());
        return {};
    }
    return floorCreater->FloorCellBounds();
}

std::optional<AxisBox> RoomObjectController::FloorBounds() const {
    // The outer optional says whether the search has run, the inner one whether it found a floor,
    // so a room without a floor is searched only once.
    if (!_floorBounds) {
        const int floorLayer = PhysicsLayers::LayerFromName("Floor");
        std::vector<BoxCollider*> colliders;
        Owner().GetComponentsInChildren(colliders, Inactive::Skip);
        std::optional<AxisBox> bounds;
        for (const BoxCollider* collider : colliders) {
            if (collider->Owner().Layer() != floorLayer || collider->IsTrigger()) {
                continue;
            }
            const AxisBox box = collider->Bounds();
            // The first match is taken whole, because a default box would pull its own corners
            // into the union. Boxes spanning x 0 to 2 and 3 to 5 give 0 to 5, gap included.
            bounds = bounds ? AxisBox::FromMinMax(glm::min(bounds->Min(), box.Min()),
                                                  glm::max(bounds->Max(), box.Max()))
                            : box;
        }
        _floorBounds = bounds;
    }
    return *_floorBounds;
}

std::optional<Vec3> RoomObjectController::FloorPointAlong(const Ray& ray) const {
    const std::optional<AxisBox> floor = FloorBounds();
    if (!floor) {
        return std::nullopt;
    }
    const Vec3 low = floor->Min();
    const Vec3 high = floor->Max();
    // The first of the three faces the ray heads for; a face it moves away from or along is
    // never reached.
    float distance = std::numeric_limits<float>::infinity();
    // Solves origin + direction * along = face on one axis: origin 5, direction -1 and face 0 give
    // 5. The strict sign tests also keep a zero direction out of the division, and a negative
    // result means the face lies behind the origin.
    const auto reach = [&distance](float origin, float direction, float face, bool downward) {
        if (downward ? direction < 0.0f : direction > 0.0f) {
            const float along = (face - origin) / direction;
            if (along >= 0.0f) {
                distance = std::min(distance, along);
            }
        }
    };
    reach(ray.origin.y, ray.direction.y, high.y, true);
    reach(ray.origin.x, ray.direction.x, MaxX(), false);
    reach(ray.origin.z, ray.direction.z, MaxZ(), false);
    if (!std::isfinite(distance)) {
        return std::nullopt;
    }
    const Vec3 point = ray.GetPoint(distance);
    // A hit on a wall at height 2 is dropped to the floor's top by replacing y; the clamp then
    // pulls x and z back to the floor's edge.
    return Vec3(std::clamp(point.x, low.x, high.x), high.y, std::clamp(point.z, low.z, high.z));
}

void RoomObjectController::CalculateLimits() const {
    // lowest() is the most negative float; min() is a tiny positive one and would beat markers at
    // negative coordinates.
    _maxX = std::numeric_limits<float>::lowest();
    _maxZ = std::numeric_limits<float>::lowest();
    std::vector<WallObject*> walls;
    Owner().GetComponentsInChildren(walls, Inactive::Skip);
    // Every marker counts on both axes, whichever wall it stands for: the walls along -X and
    // -Z lie below the limits set by the +X and +Z walls and so never win.
    for (const WallObject* wall : walls) {
        const Vec3 position = wall->Owner().Position();
        // Markers at x = 4 and x = -4 give a limit of 3.9, since -4.1 loses the comparison.
        if (position.x - WALL_WIDTH > *_maxX) {
            _maxX = position.x - WALL_WIDTH;
        }
        if (position.z - WALL_WIDTH > *_maxZ) {
            _maxZ = position.z - WALL_WIDTH;
        }
    }
    if (walls.empty()) {
        Log::Warning("room '{}' has no active wall marker, so nothing bounds a dragged item", Owner().Path());
    }
}

} // namespace furnish
