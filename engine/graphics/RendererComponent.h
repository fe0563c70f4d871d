#pragma once

// The base of every component drawn in the world (named apart from the GL
// Renderer that draws them). It holds material slots and knows the box it
// covers in world space; the GL side reads both through the RendererRegistry,
// which lists exactly the renderers that are active and enabled in a scene.
// Switching a renderer off (SetEnabled(false)) or deactivating its object
// takes it out of the registry and so off the screen.
//
// Material slots follow the usual engine rule: SharedMaterial and
// SharedMaterials are the assets themselves, shared with every other user;
// Material and Materials first give the renderer copies of its own (once per
// slot), so a change through them touches this renderer alone.

#include "engine/core/Math.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace furnish {

template <typename T>
class ComponentType;

// Which concrete renderer a RendererComponent is, so the registry can keep typed lists.
enum class RendererKind : std::uint8_t { Mesh, Sprite };

class RendererComponent : public Component {
public:
    ~RendererComponent() override;
    // Content fields: "materials" (a list of shared material names, null for an empty slot).
    static void Describe(ComponentType<RendererComponent>& type);

    // The concrete type.
    RendererKind Kind() const { return _kind; }

    // The box the drawn shape covers in its object's space.
    virtual AxisBox LocalBounds() const = 0;
    // The axis-aligned world box around the local bounds under the object's world matrix.
    AxisBox WorldBounds() const;
    // The axis-aligned box around a box transformed by a matrix (its eight corners).
    static AxisBox TransformBounds(const AxisBox& local, const Mat4& matrix);

    // Number of material slots.
    std::size_t MaterialCount() const { return _materials.size(); }
    // The material of the first slot as it is (shared), or null when there is none.
    MaterialPtr SharedMaterial() const;
    // Puts the material into the first slot, creating the slot if needed; the slot is shared again
    // unless the material is a copy this renderer made for itself.
    void SetSharedMaterial(MaterialPtr material);
    // Every slot as it is.
    const std::vector<MaterialPtr>& SharedMaterials() const { return _materials; }
    // Replaces every slot, with the same rule for the renderer's own copies.
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    // The first slot's material, first replaced by a copy of the renderer's own; a renderer
    // without slots gets a fresh "StandartGlow" material of its own.
    MaterialPtr Material();
    // Every slot, each first replaced by a copy of the renderer's own.
    const std::vector<MaterialPtr>& Materials();

protected:
    // Subclasses name their kind, which picks the registry list they join.
    explicit RendererComponent(RendererKind kind) : _kind(kind) {}
    // Subclasses call this whenever their local bounds change.
    void InvalidateBounds() { _boundsVersion = 0; }

private:
    friend class RendererRegistry;

    // Joins the registry; final so no subclass can forget to.
    void OnBecameActive() final;
    // Leaves the registry.
    void OnBecameInactive() final;
    // Replaces the slot's material by a copy of this renderer's own unless it already is one.
    void MakeSlotOwn(std::size_t slot);

    // A slot holds the renderer's own copy when the material records this renderer as its
    // owner, so slots can be written wholesale (by the content loader too) without bookkeeping.
    std::vector<MaterialPtr> _materials;
    mutable AxisBox _worldBounds;             // cached result of WorldBounds
    mutable std::uint64_t _boundsVersion = 0; // transform version the cache was made at; 0 is stale
    std::int32_t _registrySlot = -1;          // index in the registry's list of its kind
    RendererKind _kind;                       // the concrete type
};

} // namespace furnish
