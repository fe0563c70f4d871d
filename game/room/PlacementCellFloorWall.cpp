/*
 * Links this cell to the floor cell, through which it is also a PlacementCell.
 */
#include "game/room/PlacementCellFloorWall.h"

#include "engine/content/ComponentType.h"

namespace furnish {

void PlacementCellFloorWall::Describe(ComponentType<PlacementCellFloorWall>& type) {
    type.Base<PlacementCellFloor>();
}

} // namespace furnish
