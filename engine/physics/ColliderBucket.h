#pragma once

// The axis-aligned bounds of the colliders that share one layer and kind, in
// flat arrays (one per coordinate). A ray query sweeps a whole bucket with a
// slab test that the compiler turns into vector code, and only the few boxes
// whose bounds the ray crosses get the exact test on their oriented box.

#include "engine/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace furnish {

// A ray prepared once for sweeping many buckets.
struct SweepRay {
    Vec3 origin{0.0f};
    Vec3 inverseDirection{0.0f};           // 1 / direction, +infinity where the direction is 0
    bool positive[3] = {true, true, true}; // direction >= 0 along each axis
    float maxDistance = 0.0f;

    // Prepares a ray along a unit direction.
    static SweepRay Make(Vec3 origin, Vec3 direction, float maxDistance);
};

class ColliderBucket {
public:
    // Boxes swept per call of RayEntries: the caller's entry buffer size.
    static constexpr std::size_t BLOCK_SIZE = 64;
    // RayEntries' value for a box the ray misses.
    static constexpr float MISS = std::numeric_limits<float>::infinity();
    // Remove's result when no box had to move.
    static constexpr std::uint32_t NO_SLOT = 0xFFFFFFFFu;

    // Appends a box for a collider slot and returns its position in the bucket.
    std::uint32_t Add(std::uint32_t slot, const AxisBox& bounds);
    // Removes the box at a position by moving the last box into it; returns the
    // slot of the box that moved, or NO_SLOT when the removed box was last.
    std::uint32_t Remove(std::uint32_t position);
    // Replaces the bounds of the box at a position.
    void SetBounds(std::uint32_t position, const AxisBox& bounds);

    // Number of boxes.
    std::size_t Size() const { return _slots.size(); }
    // The collider slot of the box at a position.
    std::uint32_t SlotAt(std::size_t position) const { return _slots[position]; }
    // Whether the bounds at a position share a point with the given box.
    bool BoundsOverlap(std::size_t position, const AxisBox& box) const;
    // For the boxes at [begin, begin + count), count <= BLOCK_SIZE, writes the
    // distance at which the ray enters each box's bounds, clamped to the
    // origin, or MISS when the ray misses the bounds within its max distance.
    void RayEntries(const SweepRay& ray, std::size_t begin, std::size_t count, float* entries) const;

private:
    std::vector<float> _minX, _minY, _minZ;
    std::vector<float> _maxX, _maxY, _maxZ;
    std::vector<std::uint32_t> _slots;
};

} // namespace furnish
