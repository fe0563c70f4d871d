/*
 * Links the floor cell to the plain cell and declares no fields.
 */
#include "game/room/PlacementCellFloor.h"

#include "engine/content/ComponentType.h"

namespace furnish {

void PlacementCellFloor::Describe(ComponentType<PlacementCellFloor>& type) {
    type.Base<PlacementCell>();
}

} // namespace furnish
