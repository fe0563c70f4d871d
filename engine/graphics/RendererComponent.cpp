#include "engine/graphics/RendererComponent.h"

#include "engine/graphics/RendererRegistry.h"
#include "engine/scene/SceneObject.h"

#include <cmath>

namespace furnish {

RendererComponent::~RendererComponent() {
    // The lifecycle normally unregisters through OnBecameInactive; this covers a renderer freed
    // without its hooks, so the registry never lists a dead component.
    if (_registrySlot >= 0) {
        RendererRegistry::Remove(*this);
    }
}

AxisBox RendererComponent::WorldBounds() const {
    const std::uint64_t version = Owner().TransformVersion();
    if (_boundsVersion != version) {
        _worldBounds = TransformBounds(LocalBounds(), Owner().LocalToWorld());
        _boundsVersion = version;
    }
    return _worldBounds;
}

AxisBox RendererComponent::TransformBounds(const AxisBox& local, const Mat4& matrix) {
    // The extent along each world axis of the transformed box is the sum of the absolute
    // contributions of the three local extents, which equals the spread of its eight corners.
    const Vec3 center = Vec3(matrix * Vec4(local.center, 1.0f));
    Vec3 extents(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3 column = Vec3(matrix[axis]);
        extents += glm::abs(column) * local.extents[axis];
    }
    return {center, extents};
}

MaterialPtr RendererComponent::SharedMaterial() const {
    return _materials.empty() ? nullptr : _materials.front();
}

void RendererComponent::SetSharedMaterial(MaterialPtr material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        return;
    }
    _materials.front() = std::move(material);
}

void RendererComponent::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    _materials = std::move(materials);
}

MaterialPtr RendererComponent::Material() {
    if (_materials.empty()) {
        _materials.emplace_back();
    }
    MakeSlotOwn(0);
    return _materials.front();
}

const std::vector<MaterialPtr>& RendererComponent::Materials() {
    for (std::size_t slot = 0; slot < _materials.size(); ++slot) {
        MakeSlotOwn(slot);
    }
    return _materials;
}

void RendererComponent::MakeSlotOwn(std::size_t slot) {
    MaterialPtr& material = _materials[slot];
    if (material && material->_ownerRenderer == Id()) {
        return;
    }
    material = material ? material->Clone() : furnish::Material::Create("Default (Instance)");
    material->_ownerRenderer = Id();
}

void RendererComponent::OnBecameActive() {
    RendererRegistry::Add(*this);
}

void RendererComponent::OnBecameInactive() {
    RendererRegistry::Remove(*this);
}

} // namespace furnish
