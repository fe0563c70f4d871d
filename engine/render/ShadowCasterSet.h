#pragma once

// What a shadow map shows: the light's direction and every caster's mesh (and its
// revision) and world matrix. The renderer keeps the set its map was drawn from and compares
// each frame's set with it, so the map is drawn again only when something that
// casts moved, appeared, vanished or the light turned. Comparing a few hundred
// matrices costs far less than drawing the casters again.

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace furnish {

class ShadowCasterSet {
public:
    // Forgets the casters and the light, keeping capacity.
    void Clear();
    // Sets the direction the light travels.
    void SetLight(Vec3 direction) { _lightDirection = direction; }
    // Adds one caster: its mesh, the mesh's library revision and its world matrix.
    void Add(std::uint32_t mesh, std::uint32_t revision, const Mat4& world) {
        _casters.push_back({mesh, revision, world});
    }
    // Number of casters.
    std::size_t Count() const { return _casters.size(); }
    // Whether both sets hold the same light and the same casters in the same order, exactly.
    bool SameAs(const ShadowCasterSet& other) const;
    // Whether both sets have the same light.
    bool SameLight(const ShadowCasterSet& other) const;
    // Whether both sets have the same light and as many casters, so casters compare by position.
    bool SameLightAndCount(const ShadowCasterSet& other) const;
    // Whether the caster at a position is the same in both sets; both must have that many.
    bool SameCaster(std::size_t position, const ShadowCasterSet& other) const {
        return SameCaster(position, other, position);
    }
    // Whether the caster at a position is the one at another position of the other set.
    bool SameCaster(std::size_t position, const ShadowCasterSet& other, std::size_t otherPosition) const;
    // Exchanges the contents (and buffers) of two sets.
    void Swap(ShadowCasterSet& other) noexcept;

private:
    struct Caster {
        std::uint32_t mesh;
        std::uint32_t revision;
        Mat4 world;
    };
    std::vector<Caster> _casters;
    Vec3 _lightDirection{0.0f};
};

} // namespace furnish
