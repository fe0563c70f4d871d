/*
 * Walks an object's hierarchy to measure it, move it to another layer or swap its material.
 * GetTotalBounds and SetMaterial gather active components through GetComponentsInChildren, while
 * SetLayer visits direct children by index.
 */
#include "game/room/SceneObjectExtentions.h"

#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/PhysicsLayers.h"

#include <limits>
#include <vector>

namespace furnish {

AxisBox SceneObjectExtentions::GetTotalBounds(const SceneObject& go) {
    std::vector<MeshRenderer*> renderers;
    go.GetComponentsInChildren(renderers, Inactive::Skip);
    if (renderers.empty()) {
        return AxisBox{};
    }
    constexpr float LARGEST = std::numeric_limits<float>::max();
    // Starting from opposite extremes lets the first renderer's box set both corners. This relies
    // on the early return above, as an empty list would leave the corners inverted and divide by
    // zero below.
    Vec3 minimum(LARGEST);
    Vec3 maximum(-LARGEST);
    Vec3 pivotSum(0.0f);
    for (const MeshRenderer* renderer : renderers) {
        const AxisBox bounds = renderer->WorldBounds();
        minimum = glm::min(minimum, bounds.Min());
        maximum = glm::max(maximum, bounds.Max());
        pivotSum += renderer->Owner().Position();
    }
    // Two meshes spanning x 0 to 2 and 4 to 6 give a size of 6; with pivots at 0 and 4 the centre
    // is 2, not 3.
    return AxisBox::FromCenterSize(pivotSum / static_cast<float>(renderers.size()), maximum - minimum);
}

void SceneObjectExtentions::SetMaterial(SceneObject& go, const MaterialPtr& material) {
    std::vector<RendererComponent*> renderers;
    go.GetComponentsInChildren(renderers, Inactive::Skip);
    for (RendererComponent* renderer : renderers) {
        renderer->SetSharedMaterial(material);
    }
}

void SceneObjectExtentions::SetLayer(SceneObject& go, std::string_view layerName, bool isRecursively,
                                     bool includeInactive) {
    const int layer = PhysicsLayers::LayerFromName(layerName);
    // Checked before anything is touched, so an unknown name cannot leave the object and its
    // children on different layers.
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
