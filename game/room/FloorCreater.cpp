/*
 * Binds the authored grid parameters to content and measures the floor cell through its mesh
 * renderer. Nothing is cached, so a moved or rescaled cell gives new bounds at the next call.
 */
#include "game/room/FloorCreater.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace furnish {

void FloorCreater::Describe(ComponentType<FloorCreater>& type) {
    type.Field("_floorObject", &FloorCreater::_floorObject)
        .Field("_countX", &FloorCreater::_countX)
        .Field("_countZ", &FloorCreater::_countZ);
}

AxisBox FloorCreater::FloorCellBounds() const {
    const SceneObject* floorObject = _floorObject.Get();
    if (!floorObject) {
        Log::Error("floor grid '{}' has no floor cell object", Owner().Path());
        // The caller gets no failure signal beyond the zero size, so check it before dividing by
        // it.
        return {};
    }
    const MeshRenderer* renderer = floorObject->GetComponent<MeshRenderer>();
    if (!renderer) {
        Log::Error("floor cell object '{}' has no mesh renderer", floorObject->Path());
        return {};
    }
    return renderer->WorldBounds();
}

} // namespace furnish
