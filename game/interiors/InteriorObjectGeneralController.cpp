#include "game/interiors/InteriorObjectGeneralController.h"

#include "engine/content/ComponentType.h"
#include "game/room/ConnectingCellsParent.h"
#include "game/room/PlacementCell.h"

namespace furnish {

void InteriorObjectGeneralController::UpdatePositionInternal(bool& isValid) {
    isValid = false;
    const ConnectingCellsParent* referenceGroup = nullptr;
    for (const PlacementRaycastInfo& info : _objectRaycastInfo._placementInfos) {
        const PlacementCell* cell = info._targetCell.Get();
        if (!cell || IsHeldByStandingItem(*cell)) {
            return;
        }
        const ConnectingCellsParent* group = ConnectingCellsParent::Of(*cell);
        if (!group) {
            return;
        }
        // The whole footprint must lie on the group of the first cell: a table top, or one floor area.
        if (!referenceGroup) {
            referenceGroup = group;
        } else if (group != referenceGroup) {
            return;
        }
    }
    isValid = true;
}

void InteriorObjectGeneralController::Describe(ComponentType<InteriorObjectGeneralController>& type) {
    type.Base<InteriorObjectController>();
}

} // namespace furnish
