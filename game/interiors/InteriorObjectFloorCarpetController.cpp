#include "game/interiors/InteriorObjectFloorCarpetController.h"

#include "engine/content/ComponentType.h"
#include "game/room/PlacementCell.h"

namespace furnish {

bool InteriorObjectFloorCarpetController::UpdatePositionInternal() const {
    // A carpet slides under standing items and wall items, never onto another carpet.
    const ConnectingCellsParent* referenceGroup = nullptr;
    return EveryTargetCell([this, &referenceGroup](const PlacementCell& cell) {
        return !IsCellTaken(cell) && CheckFloorGroup(cell, referenceGroup);
    });
}

void InteriorObjectFloorCarpetController::Describe(ComponentType<InteriorObjectFloorCarpetController>& type) {
    type.Base<InteriorObjectFloorController>();
}

} // namespace furnish
