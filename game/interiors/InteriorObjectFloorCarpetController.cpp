#include "game/interiors/InteriorObjectFloorCarpetController.h"

#include "engine/content/ComponentType.h"
#include "game/room/PlacementCell.h"

namespace furnish {

void InteriorObjectFloorCarpetController::UpdatePositionInternal(bool& isValid) {
    isValid = false;
    const ConnectingCellsParent* referenceGroup = nullptr;
    for (const PlacementRaycastInfo& info : _objectRaycastInfo._placementInfos) {
        const PlacementCell* cell = info._targetCell.Get();
        if (!cell) {
            return;
        }
        // A carpet slides under standing items and wall items, never onto another carpet.
        if (IsHeldByCarpet(*cell) || !CheckFloorGroup(*cell, referenceGroup)) {
            return;
        }
    }
    isValid = true;
}

void InteriorObjectFloorCarpetController::Describe(ComponentType<InteriorObjectFloorCarpetController>& type) {
    type.Base<InteriorObjectFloorController>();
}

} // namespace furnish
