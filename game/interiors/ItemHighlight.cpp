#include "game/interiors/ItemHighlight.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/scene/SceneObject.h"
#include "game/interiors/InteriorObjectController.h"

namespace furnish {

bool ItemHighlight::LiftTurnsOthersTranslucent(const InteriorObjectController* lifted) {
    return lifted && (lifted->IsCarpetItem() || lifted->IsWallItem());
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
