/*
 * Decides whether an item may rest on the floor by putting its target cells through an occupancy
 * test, then a group test that carries one reference group from cell to cell.
 */
#include "game/interiors/InteriorObjectFloorController.h"

#include "engine/content/ComponentType.h"
#include "game/room/ConnectingCellsParentFloorIgnore.h"
#include "game/room/PlacementCell.h"

namespace furnish {

bool InteriorObjectFloorController::UpdatePositionInternal() const {
    // Starts null on every call and is captured by reference, so later cells are compared with the
    // group an earlier one set.
    const ConnectingCellsParent* referenceGroup = nullptr;
    return EveryTargetCell([this, &referenceGroup](const PlacementCell& cell) {
        return !IsCellTaken(cell) && CheckFloorGroup(cell, referenceGroup);
    });
}

bool InteriorObjectFloorController::CheckFloorGroup(const PlacementCell& cell,
                                                    const ConnectingCellsParent*& referenceGroup) {
    const ConnectingCellsParent* group = ConnectingCellsParent::Of(cell);
    if (!dynamic_cast<const ConnectingCellsParentFloor*>(group)) {
        return false; // no group, or one that is not on the floor (a table top)
    }
    // Must come before the reference is set: groups A, ignored, A pass, while A, ignored, B fail
    // at B.
    if (dynamic_cast<const ConnectingCellsParentFloorIgnore*>(group)) {
        return true; // accepted wherever it lies, and never the reference
    }
    if (!referenceGroup) {
        referenceGroup = group;
        return true;
    }
    return group == referenceGroup;
}

void InteriorObjectFloorController::Describe(ComponentType<InteriorObjectFloorController>& type) {
    type.Base<InteriorObjectController>();
}

} // namespace furnish
