#pragma once

// The inner loop of every ray query: the slab test of one ray against a run
// of axis-aligned boxes stored as flat columns. It yields, for each box, the
// distance at which the ray enters it (clamped to the ray's origin) and a bit
// mask of the boxes the ray crosses within its max distance.
//
// Picking the near and far plane of each slab from the ray's signs up front
// leaves nothing but subtractions, multiplications, minimum and maximum. A ray
// parallel to a slab and lying in one of its planes yields 0 * infinity = NaN
// there; both kernels keep the running value whenever a term is NaN, so such a
// plane restricts nothing: the ray grazes the face and counts as inside the
// slab, as the exact box test does. A box with minimum +infinity and maximum
// -infinity is never crossed, which is how runs are padded to full width.

#include "engine/core/Math.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace furnish {

// A ray prepared once for sweeping many runs of boxes.
struct SweepRay {
    Vec3 origin{0.0f};
    Vec3 inverseDirection{0.0f};           // 1 / direction, +infinity where the direction is 0
    bool positive[3] = {true, true, true}; // direction >= 0 along each axis
    float maxDistance = 0.0f;

    // Prepares a ray along a unit direction.
    static SweepRay Make(Vec3 origin, Vec3 direction, float maxDistance) {
        // A zero component (either sign) becomes +infinity, never -infinity,
        // so that the slab planes picked by the sign are the right ones.
        const auto inverse = [](float component) {
            return component == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / component;
        };
        SweepRay ray;
        ray.origin = origin;
        // An endless ray stops at the largest finite distance, so that a box
        // entered at +infinity (a parallel ray outside its slab) is never
        // within reach.
        ray.maxDistance = std::min(maxDistance, std::numeric_limits<float>::max());
        ray.inverseDirection = {inverse(direction.x), inverse(direction.y), inverse(direction.z)};
        ray.positive[0] = !(direction.x < 0.0f);
        ray.positive[1] = !(direction.y < 0.0f);
        ray.positive[2] = !(direction.z < 0.0f);
        return ray;
    }
};

// Six columns of box bounds, each pointing at the first box of a run.
struct SlabColumns {
    const float* minX;
    const float* minY;
    const float* minZ;
    const float* maxX;
    const float* maxY;
    const float* maxZ;
};

class SlabSweep {
public:
    // Sweeps WIDTH boxes (a multiple of 4, at most 32): writes each box's entry
    // distance to entries and returns the mask of crossed boxes (bit k: box k).
    // Uses SSE2 where the target has it, the scalar kernel elsewhere.
    template <std::size_t WIDTH>
    static std::uint32_t Run(const SweepRay& ray, const SlabColumns& columns, float* entries) {
#if defined(__SSE2__)
        return RunSse2<WIDTH>(ray, columns, entries);
#else
        return RunScalar<WIDTH>(ray, columns, entries);
#endif
    }

    // The portable kernel; also the reference the vector kernel is tested against.
    template <std::size_t WIDTH>
    static std::uint32_t RunScalar(const SweepRay& ray, const SlabColumns& columns, float* entries) {
        static_assert(WIDTH % 4 == 0 && WIDTH <= 32);
        const Planes planes = PlanesOf(ray, columns);
        std::uint32_t crossed = 0;
        for (std::size_t k = 0; k < WIDTH; ++k) {
            float entry = 0.0f;
            float exit = ray.maxDistance;
            for (int axis = 0; axis < 3; ++axis) {
                const float start = ray.origin[axis];
                const float inverse = ray.inverseDirection[axis];
                const float nearDistance = (planes.near[axis][k] - start) * inverse;
                const float farDistance = (planes.far[axis][k] - start) * inverse;
                entry = nearDistance > entry ? nearDistance : entry; // false for NaN: keeps entry
                exit = farDistance < exit ? farDistance : exit;      // false for NaN: keeps exit
            }
            entries[k] = entry;
            crossed |= entry <= exit ? (1u << k) : 0u;
        }
        return crossed;
    }

#if defined(__SSE2__)
    // The SSE2 kernel, four boxes a step.
    template <std::size_t WIDTH>
    static std::uint32_t RunSse2(const SweepRay& ray, const SlabColumns& columns, float* entries) {
        static_assert(WIDTH % 4 == 0 && WIDTH <= 32);
        const Planes planes = PlanesOf(ray, columns);
        __m128 start[3];
        __m128 inverse[3];
        for (int axis = 0; axis < 3; ++axis) {
            start[axis] = _mm_set1_ps(ray.origin[axis]);
            inverse[axis] = _mm_set1_ps(ray.inverseDirection[axis]);
        }
        const __m128 zero = _mm_setzero_ps();
        const __m128 maxDistance = _mm_set1_ps(ray.maxDistance);
        std::uint32_t crossed = 0;
        for (std::size_t k = 0; k < WIDTH; k += 4) {
            __m128 entry = zero;
            __m128 exit = maxDistance;
            for (int axis = 0; axis < 3; ++axis) {
                const __m128 nearDistance =
                    _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(planes.near[axis] + k), start[axis]), inverse[axis]);
                const __m128 farDistance =
                    _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(planes.far[axis] + k), start[axis]), inverse[axis]);
                // maxps and minps return their second operand when either is
                // NaN, which keeps the running value.
                entry = _mm_max_ps(nearDistance, entry);
                exit = _mm_min_ps(farDistance, exit);
            }
            _mm_storeu_ps(entries + k, entry);
            crossed |= static_cast<std::uint32_t>(_mm_movemask_ps(_mm_cmple_ps(entry, exit))) << k;
        }
        return crossed;
    }
#endif

private:
    struct Planes {
        const float* near[3];
        const float* far[3];
    };
    static Planes PlanesOf(const SweepRay& ray, const SlabColumns& columns) {
        return {{ray.positive[0] ? columns.minX : columns.maxX, ray.positive[1] ? columns.minY : columns.maxY,
                 ray.positive[2] ? columns.minZ : columns.maxZ},
                {ray.positive[0] ? columns.maxX : columns.minX, ray.positive[1] ? columns.maxY : columns.minY,
                 ray.positive[2] ? columns.maxZ : columns.minZ}};
    }
};

} // namespace furnish
