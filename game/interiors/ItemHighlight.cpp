#include "game/interiors/ItemHighlight.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/scene/SceneObject.h"
#include "game/interiors/InteriorObjectController.h"

#include <algorithm>
#include <functional>

namespace furnish {

bool ItemHighlight::LiftTurnsOthersTranslucent(const InteriorObjectController* lifted) {
    return lifted && (lifted->IsCarpetItem() || lifted->IsWallItem());
}

namespace {
float FloorDistance(const InteriorObjectController& item, const InteriorObjectController& lifted) {
    Vec3 apart = item.Owner().Position() - lifted.Owner().Position();
    apart.y = 0.0f; // a wall item's height says nothing of how near it is
    return glm::length(apart);
}
} // namespace

int ItemHighlight::SwitchDelayFrames(const InteriorObjectController& item,
                                     const InteriorObjectController& lifted) {
    const SceneObject* room = lifted.Owner().Parent();
    if (!room) {
        return 1;
    }
    // Only the items with a model of their own switch; the lifted one and those still in their
    // box take no place in the order.
    const float mine = FloorDistance(item, lifted);
    int nearer = 0;
    int switching = 0;
    for (std::size_t i = 0; i < room->ChildCount(); ++i) {
        const auto* other = room->Child(i)->GetComponent<InteriorObjectController>();
        if (!other || other == &lifted || !other->MovingTransform() || !other->IsActiveAndEnabled()) {
            continue;
        }
        ++switching;
        const float distance = FloorDistance(*other, lifted);
        nearer += distance < mine || (distance == mine && std::less<>()(other, &item)) ? 1 : 0;
    }
    if (switching == 0) {
        return 1;
    }
    return 1 + std::min(nearer * SWITCH_BATCHES / switching, SWITCH_BATCHES - 1);
}

void ItemHighlight::SetTranslucent(const SceneObject& model, bool translucent) {
    const Shader* shader = Shader::Find(translucent ? "StandartGlowAlpha" : "StandartGlow");
    std::vector<MeshRenderer*> renderers;
    model.GetComponentsInChildren(renderers, Inactive::Skip);
    for (MeshRenderer* renderer : renderers) {
        // The first switch gives every renderer copies of its own, so that the shader change
        // touches this item only; later switches change those copies.
        const std::vector<MaterialPtr>& materials =
            _isMaterialsBackups ? renderer->SharedMaterials() : renderer->Materials();
        for (const MaterialPtr& material : materials) {
            if (material) {
                material->SetShader(shader);
            }
        }
    }
    _isMaterialsBackups = true;
}

void ItemHighlight::Tint(const SceneObject& model, Color tint, float amount) {
    Untint();
    std::vector<MeshRenderer*> renderers;
    model.GetComponentsInChildren(renderers, Inactive::Skip);
    for (MeshRenderer* renderer : renderers) {
        // Copies of its own, as the shader switch makes them, so that only this item changes.
        for (const MaterialPtr& material : renderer->Materials()) {
            if (material) {
                const Color own = material->GetColor();
                _ownColors.emplace_back(material, own);
                material->SetColor({own.r + (tint.r - own.r) * amount, own.g + (tint.g - own.g) * amount,
                                    own.b + (tint.b - own.b) * amount, own.a});
            }
        }
    }
}

void ItemHighlight::Untint() {
    for (const auto& [material, own] : _ownColors) {
        material->SetColor(own);
    }
    _ownColors.clear();
}

} // namespace furnish
