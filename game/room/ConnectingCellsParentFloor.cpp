/*
 * Links the floor group marker to the general marker and declares no fields.
 */
#include "game/room/ConnectingCellsParentFloor.h"

#include "engine/content/ComponentType.h"

namespace furnish {

void ConnectingCellsParentFloor::Describe(ComponentType<ConnectingCellsParentFloor>& type) {
    type.Base<ConnectingCellsParent>();
}

} // namespace furnish
