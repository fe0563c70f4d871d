#pragma once

// The renderers that are active and enabled in a scene, kept up to date by
// the renderers' own activation hooks. The frame's render list and bounds
// queries walk these flat lists instead of the scene trees. Order is not
// hierarchy order: removing a renderer moves the last one into its place.

#include <cstddef>
#include <span>

namespace furnish {

class RendererComponent;
class MeshRenderer;
class SpriteRenderer;

class RendererRegistry {
public:
    // Active, enabled mesh renderers.
    static std::span<MeshRenderer* const> MeshRenderers();
    // Active, enabled sprite renderers.
    static std::span<SpriteRenderer* const> SpriteRenderers();
    // Active, enabled renderers of every kind.
    static std::size_t Count();

private:
    friend class RendererComponent;
    static void Add(RendererComponent& renderer);
    static void Remove(RendererComponent& renderer);
};

} // namespace furnish
