/*
 * Records a frame's draws in list order and compares two snapshots position by position, so a draw
 * inserted early shifts every later one against a different partner.
 */
#include "engine/render/DrawSnapshot.h"

#include "engine/render/SameBits.h"

namespace furnish {

void DrawSnapshot::Add(const MeshDraw& draw, std::uint32_t revision) {
    _draws.push_back({draw, revision});
}

bool DrawSnapshot::Same(std::size_t position, const DrawSnapshot& other) const {
    if (position >= _draws.size() || position >= other._draws.size()) {
        return false;
    }
    const Entry& a = _draws[position];
    const Entry& b = other._draws[position];
    // The revision must match too, so a mesh that changed under the same id counts as different.
    // Bitwise comparison also tells 0.0 from -0.0.
    return a.draw.mesh == b.draw.mesh && a.revision == b.revision && SameBits(a.draw.world, b.draw.world) &&
           SameBits(a.draw.material.baseColor, b.draw.material.baseColor) &&
           SameBits(a.draw.material.alpha, b.draw.material.alpha) &&
           a.draw.material.shader == b.draw.material.shader && a.draw.castsShadow == b.draw.castsShadow &&
           a.draw.receivesShadow == b.draw.receivesShadow;
}

bool DrawSnapshot::SamePlace(std::size_t position, const DrawSnapshot& other) const {
    if (position >= _draws.size() || position >= other._draws.size()) {
        return false;
    }
    const Entry& a = _draws[position];
    const Entry& b = other._draws[position];
    // Looser than Same: a draw that was only recoloured fails there but passes here.
    return a.draw.mesh == b.draw.mesh && a.revision == b.revision && SameBits(a.draw.world, b.draw.world);
}

} // namespace furnish
