#pragma once

// Helpers the placement code applies to scene objects: the bounds of all the
// meshes of an item, one physics layer for an item and its direct children,
// and one material for every renderer of an item.

#include "engine/core/Math.h"
#include "engine/scene/SceneObject.h"

#include <memory>
#include <string_view>

namespace furnish {

class SceneObjectExtentions {
public:
    // Puts the object on the named layer and, when isRecursively is set, its direct
    // children too (the active ones, or all with includeInactive); grandchildren keep
    // theirs. An unknown layer name is logged and changes nothing.
    static void SetLayer(SceneObject& go, std::string_view layerName, bool isRecursively,
                         bool includeInactive);
};

} // namespace furnish
