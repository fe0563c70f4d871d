#include "game/interiors/InteriorObjectWallController.h"

#include "engine/content/ComponentType.h"
#include "engine/scene/SceneObject.h"
#include "game/room/DimensionsCellWall.h"
#include "game/room/PlacementCell.h"
#include "game/room/RoomObjectController.h"

#include <cmath>

namespace furnish {

namespace {
// How near the spot where it would hang on a wall a wall item must be led to turn to that wall:
// half a cell, within which it snaps onto the wall's row anyway.
constexpr float WALL_REACH = 0.25f;
// How far a held wall item's model stands out from the wall: more than a flat item hanging
// there sticks out, so a picture held over another is drawn in front of it instead of vanishing
// into it, and little enough to still read as at the wall.
constexpr float HELD_OUT_FROM_WALL = 0.12f;
} // namespace

bool InteriorObjectWallController::IsOnWall() const {
    // Only a wall footprint senses walls; any other footprint never counts as on the wall.
    const auto* footprint = dynamic_cast<const DimensionsCellWall*>(Footprint());
    return footprint && footprint->IsOnWall();
}

bool InteriorObjectWallController::UpdatePositionInternal() const {
    // Groups and PlacedObject play no part: the cell refuses whenever any claimant is a wall item.
    return IsOnWall() && EveryTargetCell([this](const PlacementCell& cell) { return !IsCellTaken(cell); });
}

void InteriorObjectWallController::TurnTowardWallAt(Vec3 floorPoint, const RoomObjectController& room) {
    // How far past the spot where the item would hang on each wall the finger leads it; the
    // item's depth is its extent along its back, whichever way it faces now.
    const Vec3 back = Owner().Forward();
    const Vec3 size = ObjectBounds().Size();
    const float depth = std::abs(back.x) > std::abs(back.z) ? size.x : size.z;
    const float pastX = floorPoint.x - (room.MaxX() - depth / 2.0f);
    const float pastZ = floorPoint.z - (room.MaxZ() - depth / 2.0f);
    if (pastX < -WALL_REACH && pastZ < -WALL_REACH) {
        return; // against no wall: it keeps the facing of the wall it came from
    }
    TurnBackToward(pastX > pastZ ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(0.0f, 0.0f, 1.0f));
}

bool InteriorObjectWallController::HoldsWhereItStands() const {
    // The snap moves the item onto the cell grid; it must still hang on the wall there.
    return IsOnWall();
}

Vec3 InteriorObjectWallController::HeldModelOffset() const {
    // The item's back (local +Z) faces its wall; out from the wall is the other way.
    return -Owner().Forward() * HELD_OUT_FROM_WALL;
}

TemplateRef InteriorObjectWallController::GetDimensionsCell() {
    return LoadDimensionsCellTemplate("DimensionsCell_Object_Wall");
}

void InteriorObjectWallController::Describe(ComponentType<InteriorObjectWallController>& type) {
    type.Base<InteriorObjectController>();
}

} // namespace furnish
