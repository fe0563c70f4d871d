/*
 * Links this marker to the floor group marker, through which it is also a general group.
 */
#include "game/room/ConnectingCellsParentFloorIgnore.h"

#include "engine/content/ComponentType.h"

namespace furnish {

void ConnectingCellsParentFloorIgnore::Describe(ComponentType<ConnectingCellsParentFloorIgnore>& type) {
    type.Base<ConnectingCellsParentFloor>();
}

} // namespace furnish
