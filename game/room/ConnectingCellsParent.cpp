/*
 * Finds a cell's group by searching the scene hierarchy on each call, so no link is stored that
 * reparenting could outdate.
 */
#include "game/room/ConnectingCellsParent.h"

#include "engine/content/ComponentType.h"
#include "engine/scene/SceneObject.h"
#include "game/room/PlacementCell.h"

namespace furnish {

void ConnectingCellsParent::Describe(ComponentType<ConnectingCellsParent>&) {}

ConnectingCellsParent* ConnectingCellsParent::Of(const PlacementCell& cell) {
    return cell.Owner().GetComponentInParent<ConnectingCellsParent>();
}

} // namespace furnish
