/*
 * Turns a footprint's cells into blank ray records, one for each cell in order.
 */
#include "game/interiors/ObjectRaycastInfo.h"

#include "engine/scene/SceneObject.h"
#include "game/room/PlacementCell.h"

namespace furnish {

ObjectRaycastInfo::ObjectRaycastInfo(const std::vector<Ref<PlacementCell>>& cells) {
    _placementInfos.reserve(cells.size());
    for (const Ref<PlacementCell>& cell : cells) {
        PlacementRaycastInfo info;
        // An empty reference still gets a record, so indices match the cells'.
        info._raycastTransform = cell ? &cell->Owner() : nullptr;
        _placementInfos.push_back(std::move(info));
    }
}

} // namespace furnish
