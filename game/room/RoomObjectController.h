#pragma once

// The component on a room's root. It tells a dragged item how far it may go
// toward the room's +X and +Z walls, worked out once from the wall markers, and
// gives the bounds of one floor cell.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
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

private:
    // Weighs every active wall marker of the room on both axes and caches both limits.
    void CalculateLimits() const;

    Ref<FloorCreater> _floorCreater;    // the room's floor grid parameters; set in the template
    mutable std::optional<float> _maxZ; // cached MaxZ; absent until first asked
    mutable std::optional<float> _maxX; // cached MaxX; absent until first asked
};

} // namespace furnish
