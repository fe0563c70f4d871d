#include "game/room/DimensionsCellWall.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/room/PlacementCellWall.h"

namespace furnish {

void DimensionsCellWall::Describe(ComponentType<DimensionsCellWall>& type) {
    type.Base<DimensionsCell>();
}

bool DimensionsCellWall::IsOnWall() const {
    for (const Ref<PlacementCell>& entry : ConnectionPlacements()) {
        const auto* wallCell = dynamic_cast<const PlacementCellWall*>(entry.Get());
        if (!wallCell) {
            // A plain cell cannot sense a wall; count it as out of contact rather than guess.
            Log::Error("wall footprint '{}' holds a cell that is not a wall cell", Owner().Path());
            return false;
        }
        if (!wallCell->IsOnWall()) {
            return false;
        }
    }
    return true;
}

} // namespace furnish
