#include "engine/render/ShadowCasterSet.h"

#include <cstring>
#include <utility>

namespace furnish {

void ShadowCasterSet::Clear() {
    _casters.clear();
    _lightDirection = Vec3(0.0f);
}

bool ShadowCasterSet::SameAs(const ShadowCasterSet& other) const {
    if (_lightDirection != other._lightDirection || _casters.size() != other._casters.size()) {
        return false;
    }
    for (std::size_t i = 0; i < _casters.size(); ++i) {
        // Bitwise: a matrix the scene computes again from unchanged transforms is the same bits.
        if (_casters[i].mesh != other._casters[i].mesh ||
            _casters[i].revision != other._casters[i].revision ||
            std::memcmp(&_casters[i].world, &other._casters[i].world, sizeof(Mat4)) != 0) {
            return false;
        }
    }
    return true;
}

void ShadowCasterSet::Swap(ShadowCasterSet& other) noexcept {
    _casters.swap(other._casters);
    std::swap(_lightDirection, other._lightDirection);
}

} // namespace furnish
