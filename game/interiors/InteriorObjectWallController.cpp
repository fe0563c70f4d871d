#include "game/interiors/InteriorObjectWallController.h"

#include "engine/content/ComponentType.h"
#include "game/room/DimensionsCellWall.h"
#include "game/room/PlacementCell.h"

namespace furnish {

bool InteriorObjectWallController::IsOnWall() const {
    // Only a wall footprint senses walls; any other footprint never counts as on the wall.
    const auto* footprint = dynamic_cast<const DimensionsCellWall*>(Footprint());
    return footprint && footprint->IsOnWall();
}

void InteriorObjectWallController::UpdatePositionInternal(bool& isValid) {
    isValid = IsOnWall();
    if (!isValid) {
        return;
    }
    for (const PlacementRaycastInfo& info : _objectRaycastInfo._placementInfos) {
        const PlacementCell* cell = info._targetCell.Get();
        // Groups and PlacedObject play no part: the cell refuses whenever any claimant is a wall item.
        if (!cell || IsHeldByWallItem(*cell)) {
            isValid = false;
            return;
        }
    }
}

bool InteriorObjectWallController::HoldsWhereItStands() const {
    // The snap moves the item onto the cell grid; it must still hang on the wall there.
    return IsOnWall();
}

TemplateRef InteriorObjectWallController::GetDimensionsCell() {
    return LoadDimensionsCellTemplate("DimensionsCell_Object_Wall");
}

void InteriorObjectWallController::Describe(ComponentType<InteriorObjectWallController>& type) {
    type.Base<InteriorObjectController>();
}

} // namespace furnish
