#pragma once

// The axis-aligned bounds of the colliders that share one layer and kind, in
// flat arrays (one per coordinate), kept in a space-filling-curve order of
// their centres so that neighbours in space are neighbours in the arrays.
// Each run of GROUP_SIZE boxes also has the bounds of the whole run. A ray
// query sweeps the group bounds, then the boxes of the groups it crosses,
// both with the vector slab kernel of SlabSweep; only the few boxes whose
// bounds the ray crosses get the exact test on their box. Inserting and
// removing move the boxes behind (a few hundred floats): cheap next to a
// frame, and it keeps the order without ever rebuilding.

#include "engine/core/Math.h"
#include "engine/physics/SlabSweep.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace furnish {

class ColliderBucket {
public:
    // Boxes per group.
    static constexpr std::size_t GROUP_SIZE = 16;
    // Groups swept per call of CrossedGroups: the caller's buffer size.
    static constexpr std::size_t GROUP_BATCH = 64;
    // Groups swept per step of CrossedGroups.
    static constexpr std::size_t GROUP_WIDTH = 8;

    // Inserts a box for a collider slot at the place of its centre in the
    // bucket's order and returns its position; the boxes from that position
    // on move up by one.
    std::uint32_t Insert(std::uint32_t slot, const AxisBox& bounds);
    // Removes the box at a position; the boxes after it move down by one.
    void Remove(std::uint32_t position);
    // Replaces the bounds of the box at a position. The box keeps its place:
    // the order only serves speed, and a moved box is put in order again the
    // next time it is inserted.
    void SetBounds(std::uint32_t position, const AxisBox& bounds);

    // Number of boxes.
    std::size_t Size() const { return _slots.size(); }
    // Number of groups.
    std::size_t GroupCount() const { return (_slots.size() + GROUP_SIZE - 1) / GROUP_SIZE; }
    // The collider slot of the box at a position.
    std::uint32_t SlotAt(std::size_t position) const { return _slots[position]; }
    // Whether the bounds at a position share a point with the given box.
    bool BoundsOverlap(std::size_t position, const AxisBox& box) const {
        return Overlaps(_boxes, position, box);
    }
    // Whether the bounds of a group share a point with the given box.
    bool GroupOverlaps(std::size_t group, const AxisBox& box) const { return Overlaps(_groups, group, box); }

    // Sweeps the groups [begin, begin + GROUP_BATCH), begin a multiple of
    // GROUP_BATCH: writes the distance at which the ray enters each group's
    // bounds (clamped to its origin) to entries, GROUP_BATCH long, and returns
    // the mask of the groups it crosses within its max distance (bit g: group begin + g).
    std::uint64_t CrossedGroups(const SweepRay& ray, std::size_t begin, float* entries) const;
    // Sweeps the boxes of a group: writes the distance at which the ray enters
    // each box's bounds (0 when it starts inside or on them) to entries,
    // GROUP_SIZE long, and returns the mask of the boxes it crosses within its
    // max distance (bit k: the box at position group * GROUP_SIZE + k).
    std::uint32_t CrossedBoxes(const SweepRay& ray, std::size_t group, float* entries) const;

private:
    struct Columns {
        std::vector<float> minX, minY, minZ, maxX, maxY, maxZ;
    };
    static std::uint32_t OrderKey(const AxisBox& bounds);
    static SlabColumns ColumnsFrom(const Columns& columns, std::size_t begin);
    static bool Overlaps(const Columns& columns, std::size_t index, const AxisBox& box);
    // Columns hold a whole number of groups (and group columns a whole number
    // of GROUP_WIDTH), the tail filled with boxes no ray can cross, so every
    // sweep runs a fixed number of steps.
    static void Pad(Columns& columns, std::size_t multiple);
    static void Unpad(Columns& columns, std::size_t size);
    void UpdateGroupsFrom(std::size_t position);
    void UpdateGroup(std::size_t group);

    Columns _boxes;
    Columns _groups;
    std::vector<std::uint32_t> _keys;
    std::vector<std::uint32_t> _slots;
};

inline SlabColumns ColliderBucket::ColumnsFrom(const Columns& columns, std::size_t begin) {
    return {columns.minX.data() + begin, columns.minY.data() + begin, columns.minZ.data() + begin,
            columns.maxX.data() + begin, columns.maxY.data() + begin, columns.maxZ.data() + begin};
}

inline std::uint64_t ColliderBucket::CrossedGroups(const SweepRay& ray, std::size_t begin,
                                                   float* entries) const {
    assert(begin % GROUP_BATCH == 0);
    const std::size_t end = std::min(begin + GROUP_BATCH, _groups.minX.size());
    std::uint64_t crossed = 0;
    for (std::size_t chunk = begin; chunk < end; chunk += GROUP_WIDTH) {
        const std::uint32_t chunkCrossed =
            SlabSweep::Run<GROUP_WIDTH>(ray, ColumnsFrom(_groups, chunk), entries + (chunk - begin));
        crossed |= static_cast<std::uint64_t>(chunkCrossed) << (chunk - begin);
    }
    return crossed;
}

inline std::uint32_t ColliderBucket::CrossedBoxes(const SweepRay& ray, std::size_t group,
                                                  float* entries) const {
    return SlabSweep::Run<GROUP_SIZE>(ray, ColumnsFrom(_boxes, group * GROUP_SIZE), entries);
}

} // namespace furnish
