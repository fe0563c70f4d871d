#include "game/room/PlacementCellWall.h"

#include "engine/content/ComponentType.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"

namespace furnish {

void PlacementCellWall::Describe(ComponentType<PlacementCellWall>& type) {
    type.Base<PlacementCell>();
}

bool PlacementCellWall::IsOnWall() const {
    const BoxCollider* sensor = Owner().GetComponent<BoxCollider>();
    // An inactive sensor is in no world: a hidden footprint touches nothing.
    return sensor && sensor->IsActiveAndEnabled() && Physics::TouchesSolid(*sensor);
}

} // namespace furnish
