#include "game/room/RoomObjectController.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/room/FloorCreater.h"
#include "game/room/WallObject.h"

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

void RoomObjectController::CalculateLimits() const {
    _maxX = std::numeric_limits<float>::lowest();
    _maxZ = std::numeric_limits<float>::lowest();
    std::vector<WallObject*> walls;
    Owner().GetComponentsInChildren(walls, Inactive::Skip);
    // Every marker counts on both axes, whichever wall it stands for: the walls along -X and
    // -Z lie below the limits set by the +X and +Z walls and so never win.
    for (const WallObject* wall : walls) {
        const Vec3 position = wall->Owner().Position();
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
