#pragma once

// Helpers the placement code applies to scene objects: the bounds of all the
// meshes of an item, one physics layer for an item and its direct children,
// and one material for every renderer of an item.

#include "engine/core/Math.h"
#include "engine/graphics/Material.h"
#include "engine/scene/SceneObject.h"

#include <memory>
#include <string_view>

namespace furnish {

class SceneObjectExtentions {
public:
    // A box over the mesh renderers of the object and its active descendants: its size spans
    // their united world bounds, its centre is the mean of the renderers' object positions
    // (pivots), not the middle of the bounds. The zero box when there are none.
    static AxisBox GetTotalBounds(const SceneObject& go);

    // Puts the object on the named layer and, when isRecursively is set, its direct
    // children too (the active ones, or all with includeInactive); grandchildren keep
    // theirs. An unknown layer name is logged and changes nothing.
    static void SetLayer(SceneObject& go, std::string_view layerName, bool isRecursively,
                         bool includeInactive);
    // Makes the material the shared one of every renderer of any kind on the object and its
    // active descendants.
    static void SetMaterial(SceneObject& go, const MaterialPtr& material);
};

} // namespace furnish
