#include "game/room/SceneObjectExtentions.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsLayers.h"

namespace furnish {

void SceneObjectExtentions::SetLayer(SceneObject& go, std::string_view layerName, bool isRecursively,
                                     bool includeInactive) {
    const int layer = PhysicsLayers::LayerFromName(layerName);
    if (layer < 0) {
        Log::Error("SetLayer: no physics layer named '{}' (object '{}')", layerName, go.Path());
        return;
    }
    go.SetLayer(layer);
    if (!isRecursively) {
        return;
    }
    // One level only: the cells under an item keep their own layers.
    for (std::size_t index = 0; index < go.ChildCount(); ++index) {
        SceneObject& child = *go.Child(index);
        if (child.ActiveSelf() || includeInactive) {
            child.SetLayer(layer);
        }
    }
}

} // namespace furnish
