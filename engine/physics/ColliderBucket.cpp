#include "engine/physics/ColliderBucket.h"

#include <cassert>

namespace furnish {

SweepRay SweepRay::Make(Vec3 origin, Vec3 direction, float maxDistance) {
    SweepRay ray;
    ray.origin = origin;
    ray.maxDistance = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        // A zero component (either sign) becomes +infinity, never -infinity,
        // so that the slab it selects below is the right one.
        ray.positive[axis] = !(direction[axis] < 0.0f);
        ray.inverseDirection[axis] =
            direction[axis] == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / direction[axis];
    }
    return ray;
}

std::uint32_t ColliderBucket::Add(std::uint32_t slot, const AxisBox& bounds) {
    const auto position = static_cast<std::uint32_t>(_slots.size());
    const Vec3 minimum = bounds.Min();
    const Vec3 maximum = bounds.Max();
    _minX.push_back(minimum.x);
    _minY.push_back(minimum.y);
    _minZ.push_back(minimum.z);
    _maxX.push_back(maximum.x);
    _maxY.push_back(maximum.y);
    _maxZ.push_back(maximum.z);
    _slots.push_back(slot);
    return position;
}

std::uint32_t ColliderBucket::Remove(std::uint32_t position) {
    assert(position < _slots.size());
    const std::size_t last = _slots.size() - 1;
    std::uint32_t moved = NO_SLOT;
    if (position != last) {
        for (std::vector<float>* column : {&_minX, &_minY, &_minZ, &_maxX, &_maxY, &_maxZ}) {
            (*column)[position] = (*column)[last];
        }
        _slots[position] = _slots[last];
        moved = _slots[position];
    }
    for (std::vector<float>* column : {&_minX, &_minY, &_minZ, &_maxX, &_maxY, &_maxZ}) {
        column->pop_back();
    }
    _slots.pop_back();
    return moved;
}

void ColliderBucket::SetBounds(std::uint32_t position, const AxisBox& bounds) {
    assert(position < _slots.size());
    const Vec3 minimum = bounds.Min();
    const Vec3 maximum = bounds.Max();
    _minX[position] = minimum.x;
    _minY[position] = minimum.y;
    _minZ[position] = minimum.z;
    _maxX[position] = maximum.x;
    _maxY[position] = maximum.y;
    _maxZ[position] = maximum.z;
}

bool ColliderBucket::BoundsOverlap(std::size_t position, const AxisBox& box) const {
    const Vec3 minimum = box.Min();
    const Vec3 maximum = box.Max();
    return _minX[position] <= maximum.x && minimum.x <= _maxX[position] && _minY[position] <= maximum.y &&
           minimum.y <= _maxY[position] && _minZ[position] <= maximum.z && minimum.z <= _maxZ[position];
}

void ColliderBucket::RayEntries(const SweepRay& ray, std::size_t begin, std::size_t count,
                                float* __restrict entries) const {
    assert(count <= BLOCK_SIZE && begin + count <= _slots.size());
    // Picking the near and far plane of each slab from the ray's signs leaves
    // the loop with nothing but subtractions, multiplications, minimum and
    // maximum, which vectorises.
    const float* __restrict nearX = (ray.positive[0] ? _minX : _maxX).data() + begin;
    const float* __restrict farX = (ray.positive[0] ? _maxX : _minX).data() + begin;
    const float* __restrict nearY = (ray.positive[1] ? _minY : _maxY).data() + begin;
    const float* __restrict farY = (ray.positive[1] ? _maxY : _minY).data() + begin;
    const float* __restrict nearZ = (ray.positive[2] ? _minZ : _maxZ).data() + begin;
    const float* __restrict farZ = (ray.positive[2] ? _maxZ : _minZ).data() + begin;
    const float originX = ray.origin.x;
    const float originY = ray.origin.y;
    const float originZ = ray.origin.z;
    const float inverseX = ray.inverseDirection.x;
    const float inverseY = ray.inverseDirection.y;
    const float inverseZ = ray.inverseDirection.z;
    const float maxDistance = ray.maxDistance;
    for (std::size_t k = 0; k < count; ++k) {
        // A ray parallel to a slab and lying in one of its planes yields
        // 0 * infinity = NaN here. Each comparison below is false for NaN and
        // keeps the running value, so such a plane restricts nothing: the ray
        // grazes the face and counts as inside the slab, as the exact test does.
        float entry = 0.0f;
        float exit = maxDistance;
        const float nearDistanceX = (nearX[k] - originX) * inverseX;
        const float farDistanceX = (farX[k] - originX) * inverseX;
        entry = nearDistanceX > entry ? nearDistanceX : entry;
        exit = farDistanceX < exit ? farDistanceX : exit;
        const float nearDistanceY = (nearY[k] - originY) * inverseY;
        const float farDistanceY = (farY[k] - originY) * inverseY;
        entry = nearDistanceY > entry ? nearDistanceY : entry;
        exit = farDistanceY < exit ? farDistanceY : exit;
        const float nearDistanceZ = (nearZ[k] - originZ) * inverseZ;
        const float farDistanceZ = (farZ[k] - originZ) * inverseZ;
        entry = nearDistanceZ > entry ? nearDistanceZ : entry;
        exit = farDistanceZ < exit ? farDistanceZ : exit;
        entries[k] = entry <= exit ? entry : MISS;
    }
}

} // namespace furnish
