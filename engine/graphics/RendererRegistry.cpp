/*
 * Keeps one flat list of pointers per renderer kind, without owning the renderers. Add appends and
 * stores the index in the renderer's own _registrySlot; Remove uses that index to reach the entry
 * without a search, so list and slot must change together.
 */
#include "engine/graphics/RendererRegistry.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"

#include <cassert>
#include <vector>

namespace furnish {

namespace {
struct Lists {
    std::vector<MeshRenderer*> meshes;
    std::vector<SpriteRenderer*> sprites;
};
Lists& Registered() {
    static Lists lists;
    return lists;
}

} // namespace

// The span views the live vector, so do not hold it across an Add or Remove, which can move or
// reallocate the entries.
std::span<MeshRenderer* const> RendererRegistry::MeshRenderers() {
    return Registered().meshes;
}

std::span<SpriteRenderer* const> RendererRegistry::SpriteRenderers() {
    return Registered().sprites;
}

std::size_t RendererRegistry::Count() {
    return Registered().meshes.size() + Registered().sprites.size();
}

void RendererRegistry::Add(RendererComponent& renderer) {
    // A slot of 0 or more means already listed, so a repeated Add cannot enter the renderer twice.
    if (renderer._registrySlot >= 0) {
        return;
    }
    const auto append = [&renderer](auto& list, auto* typed) {
        renderer._registrySlot = static_cast<std::int32_t>(list.size());
        list.push_back(typed);
    };
    switch (renderer.Kind()) {
    case RendererKind::Mesh:
        append(Registered().meshes, static_cast<MeshRenderer*>(&renderer));
        break;
    case RendererKind::Sprite:
        append(Registered().sprites, static_cast<SpriteRenderer*>(&renderer));
        break;
    }
}

void RendererRegistry::Remove(RendererComponent& renderer) {
    if (renderer._registrySlot < 0) {
        return;
    }
    // Swap-remove: the last entry takes the freed place, so removal costs the same at any size.
    const auto removeSlot = [&renderer](auto& list) {
        const auto index = static_cast<std::size_t>(renderer._registrySlot);
        assert(index < list.size() && list[index] == &renderer);
        RendererComponent* last = list.back();
        list[index] = list.back();
        // With A, B, C in slots 0, 1, 2, removing A puts C into slot 0. When the renderer is
        // itself the last entry this rewrites its own slot, so the reset to -1 has to come
        // afterwards.
        last->_registrySlot = renderer._registrySlot;
        list.pop_back();
        renderer._registrySlot = -1;
    };
    switch (renderer.Kind()) {
    case RendererKind::Mesh:
        removeSlot(Registered().meshes);
        break;
    case RendererKind::Sprite:
        removeSlot(Registered().sprites);
        break;
    }
}

} // namespace furnish
