/*
 * Binds the room component types to the string names they are registered under. A type and its
 * string are separate arguments, so renaming a class in code leaves its registered name as it was
 * until the string is changed too.
 */
#include "game/room/RoomComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/room/ConnectingCellsParent.h"
#include "game/room/ConnectingCellsParentFloor.h"
#include "game/room/ConnectingCellsParentFloorIgnore.h"
#include "game/room/ConnectionGroup.h"
#include "game/room/DimensionsCell.h"
#include "game/room/DimensionsCellWall.h"
#include "game/room/FloorCreater.h"
#include "game/room/FloorElement.h"
#include "game/room/PlacementCell.h"
#include "game/room/PlacementCellFloor.h"
#include "game/room/PlacementCellFloorWall.h"
#include "game/room/PlacementCellWall.h"
#include "game/room/RoomDesignObject.h"
#include "game/room/RoomObjectController.h"
#include "game/room/WallObject.h"

namespace furnish {

void RegisterRoomComponents(ComponentRegistry& registry) {
    registry.Register<RoomObjectController>("RoomObjectController");
    registry.Register<FloorCreater>("FloorCreater");
    registry.Register<WallObject>("WallObject");
    registry.Register<FloorElement>("FloorElement");
    registry.Register<RoomDesignObject>("RoomDesignObject");
    // Within the cell, group and footprint families, each base is listed ahead of the kinds
    // derived from it.
    registry.Register<PlacementCell>("PlacementCell");
    registry.Register<PlacementCellFloor>("PlacementCellFloor");
    registry.Register<PlacementCellFloorWall>("PlacementCellFloorWall");
    // Derives from PlacementCell directly, so a reference to a floor cell does not cover it.
    registry.Register<PlacementCellWall>("PlacementCellWall");
    registry.Register<ConnectingCellsParent>("ConnectingCellsParent");
    registry.Register<ConnectingCellsParentFloor>("ConnectingCellsParentFloor");
    registry.Register<ConnectingCellsParentFloorIgnore>("ConnectingCellsParentFloorIgnore");
    // Unrelated to the ConnectingCellsParent kinds despite the similar name: it derives straight
    // from Component.
    registry.Register<ConnectionGroup>("ConnectionGroup");
    registry.Register<DimensionsCell>("DimensionsCell");
    registry.Register<DimensionsCellWall>("DimensionsCellWall");
}

} // namespace furnish
