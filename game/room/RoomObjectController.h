#pragma once

// The component on a room's root. It tells a dragged item how far it may go
// toward the room's +X and +Z walls, worked out once from the wall markers, and
// gives the bounds of one floor cell.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ray.h"
#include "engine/scene/Component.h"

#include <optional>

namespace furnish {

class FloorCreater;
template <typename T>
class ComponentType;

class RoomObjectController : public Component {
public:
    // Taken off each wall marker's coordinate, so an item stops short of the wall's surface.
    static constexpr float WALL_WIDTH = 0.1f;

    // Content field: "_floorCreater".
    static void Describe(ComponentType<RoomObjectController>& type);

    // The largest x an item's extent may reach: the greatest marker x minus WALL_WIDTH over the
    // active wall markers at the first read of either limit; cached for the room's life.
    float MaxX() const;
    // The same along z.
    float MaxZ() const;
    // The bounds of the floor cell object of _floorCreater, as it stands now.
    AxisBox FloorCellBounds() const;
    // The bounds of the room's "Floor" colliders together, at the first read; none when the room
    // has none.
    std::optional<AxisBox> FloorBounds() const;
    // Where a pointer ray that misses the floor collider meets the room: the point at which it
    // leaves the room's inside (through the floor's top, or the +X or +Z wall's face, whichever
    // it reaches first), put down on the floor's top and kept within the floor's extent along
    // x and z. A finger over a wall so finds the foot of the wall below it, one beside the floor
    // the floor's nearest edge. None for a ray that never gets there or a room without a floor.
    std::optional<Vec3> FloorPointAlong(const Ray& ray) const;

private:
    // Weighs every active wall marker of the room on both axes and caches both limits.
    void CalculateLimits() const;

    Ref<FloorCreater> _floorCreater;    // the room's floor grid parameters; set in the template
    mutable std::optional<float> _maxZ; // cached MaxZ; absent until first asked
    mutable std::optional<float> _maxX; // cached MaxX; absent until first asked
    mutable std::optional<std::optional<AxisBox>>
        _floorBounds; // cached FloorBounds; absent until first asked
};

} // namespace furnish
