#include "game/interiors/InteriorObjectGeneralController.h"

#include "engine/content/ComponentType.h"
#include "game/room/ConnectingCellsParent.h"
#include "game/room/PlacementCell.h"

namespace furnish {

bool InteriorObjectGeneralController::UpdatePositionInternal() const {
    // The whole footprint must lie on the group of the first cell: a table top, or one floor area.
    const ConnectingCellsParent* referenceGroup = nullptr;
    return EveryTargetCell([this, &referenceGroup](const PlacementCell& cell) {
        if (IsCellTaken(cell)) {
            return false;
        }
        const ConnectingCellsParent* group = ConnectingCellsParent::Of(cell);
        if (!referenceGroup) {
            referenceGroup = group;
        }
        return group && group == referenceGroup;
    });
}

void InteriorObjectGeneralController::Describe(ComponentType<InteriorObjectGeneralController>& type) {
    type.Base<InteriorObjectController>();
}

} // namespace furnish
