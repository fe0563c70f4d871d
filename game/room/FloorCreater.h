#pragma once

// The parameters a room's floor grid was laid out from when the room was
// authored: the floor cell object and the counts along X and Z. The running
// game never builds or clears the grid; it only asks for the cell's bounds.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace furnish {

class SceneObject;
template <typename T>
class ComponentType;

class FloorCreater : public Component {
public:
    // Content fields: "_floorObject", "_countX", "_countZ".
    static void Describe(ComponentType<FloorCreater>& type);

    // The world-space bounds of the mesh renderer on _floorObject as it stands at this call;
    // the zero box (logged) when the object or its mesh renderer is missing.
    AxisBox FloorCellBounds() const;

private:
    Ref<SceneObject> _floorObject; // the floor cell object, with a mesh renderer
    std::int32_t _countX = 0;      // floor cells along X; authoring only
    std::int32_t _countZ = 0;      // floor cells along Z; authoring only
};

} // namespace furnish
