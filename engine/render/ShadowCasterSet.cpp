/*
 * Compares two recorded sets of casters, each with its light direction, and clears or swaps them.
 * SameAs checks the light and the count first, then walks the casters by position and stops at the
 * first difference, so the same casters in another order count as changed.
 */
#include "engine/render/ShadowCasterSet.h"

#include "engine/render/SameBits.h"

#include <cassert>
#include <utility>

namespace furnish {

void ShadowCasterSet::Clear() {
    _casters.clear();
    _lightDirection = Vec3(0.0f);
}

bool ShadowCasterSet::SameAs(const ShadowCasterSet& other) const {
    // Equal counts make each index below valid in both sets, as SameCaster requires.
    if (!SameLightAndCount(other)) {
        return false;
    }
    for (std::size_t i = 0; i < _casters.size(); ++i) {
        if (!SameCaster(i, other)) {
            return false;
        }
    }
    return true;
}

bool ShadowCasterSet::SameLight(const ShadowCasterSet& other) const {
    return _lightDirection == other._lightDirection;
}

bool ShadowCasterSet::SameLightAndCount(const ShadowCasterSet& other) const {
    return SameLight(other) && _casters.size() == other._casters.size();
}

bool ShadowCasterSet::SameCaster(std::size_t position, const ShadowCasterSet& other,
                                 std::size_t otherPosition) const {
    assert(position < _casters.size() && otherPosition < other._casters.size());
    const Caster& mine = _casters[position];
    const Caster& theirs = other._casters[otherPosition];
    // The matrices are compared bit for bit, so 0.0 against -0.0 counts as a difference.
    return mine.mesh == theirs.mesh && mine.revision == theirs.revision && SameBits(mine.world, theirs.world);
}

void ShadowCasterSet::Swap(ShadowCasterSet& other) noexcept {
    _casters.swap(other._casters);
    std::swap(_lightDirection, other._lightDirection);
}

} // namespace furnish
