#include "game/room/PlacementCellWall.h"

#include "engine/content/ComponentType.h"

namespace furnish {

void PlacementCellWall::Describe(ComponentType<PlacementCellWall>& type) {
    type.Base<PlacementCell>();
}

void PlacementCellWall::OnTriggerEnter(const Ref<BoxCollider>&) {
    _isOnWall = true;
}

void PlacementCellWall::OnTriggerExit(const Ref<BoxCollider>&) {
    _isOnWall = false;
}

} // namespace furnish
