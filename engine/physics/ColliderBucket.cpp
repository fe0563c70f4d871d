/*
 * Maintains the ordered box columns and the group bounds computed from them. Insert finds a place
 * by Morton key; Insert and Remove both strip the padding, shift the columns, pad again and
 * recompute the groups from the changed position on. The box columns, _keys and _slots are
 * parallel arrays, so a position must mean the same box in all of them.
 */
#include "engine/physics/ColliderBucket.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace furnish {

namespace {

// The grid on which box centres are put in order: fine enough to tell cells of
// a room's floor apart, with 1024 steps per axis around the world origin.
constexpr float ORDER_CELL = 0.25f;
constexpr int ORDER_STEPS = 1024;

// Spreads the low 10 bits of a value so that two zero bits follow each bit.
std::uint32_t SpreadBits(std::uint32_t value) {
    // Bits above the tenth are dropped, then each step halves the runs of adjacent bits: 3 (binary
    // 11) ends as 9 (binary 1001).
    value &= 0x3FFu;
    value = (value | (value << 16)) & 0x030000FFu;
    value = (value | (value << 8)) & 0x0300F00Fu;
    value = (value | (value << 4)) & 0x030C30C3u;
    value = (value | (value << 2)) & 0x09249249u;
    return value;
}

std::uint32_t GridStep(float coordinate) {
    // Step 512 begins at coordinate 0, so 1.0 gives 4 + 512 = 516. The clamp comes before the cast
    // because converting a negative float to unsigned is undefined; coordinates below -128 all
    // share step 0.
    const float step = std::floor(coordinate / ORDER_CELL) + static_cast<float>(ORDER_STEPS / 2);
    return static_cast<std::uint32_t>(std::clamp(step, 0.0f, static_cast<float>(ORDER_STEPS - 1)));
}

template <typename Value>
void InsertAt(std::vector<Value>& column, std::size_t position, Value value) {
    column.insert(column.begin() + static_cast<std::ptrdiff_t>(position), value);
}

template <typename Value>
void EraseAt(std::vector<Value>& column, std::size_t position) {
    column.erase(column.begin() + static_cast<std::ptrdiff_t>(position));
}

} // namespace

// Ten bits per axis make a 30-bit key, with y in the highest bit of each triple.
std::uint32_t ColliderBucket::OrderKey(const AxisBox& bounds) {
    // Morton order: interleaving the bits of the grid steps keeps boxes that
    // are close in space close in the order, so a group covers a compact area.
    return SpreadBits(GridStep(bounds.center.x)) | (SpreadBits(GridStep(bounds.center.z)) << 1) |
           (SpreadBits(GridStep(bounds.center.y)) << 2);
}

std::uint32_t ColliderBucket::Insert(std::uint32_t slot, const AxisBox& bounds) {
    const std::uint32_t key = OrderKey(bounds);
    // A box goes behind those with an equal key: a new 5 among 2, 5, 5, 9 lands at position 3.
    const std::size_t position =
        static_cast<std::size_t>(std::upper_bound(_keys.begin(), _keys.end(), key) - _keys.begin());
    const Vec3 minimum = bounds.Min();
    const Vec3 maximum = bounds.Max();
    // Filler left in place would count as boxes: 3 boxes padded to 16 would grow to 17 entries and
    // be padded to 32, although GroupCount is still 1.
    Unpad(_boxes, _slots.size());
    InsertAt(_boxes.minX, position, minimum.x);
    InsertAt(_boxes.minY, position, minimum.y);
    InsertAt(_boxes.minZ, position, minimum.z);
    InsertAt(_boxes.maxX, position, maximum.x);
    InsertAt(_boxes.maxY, position, maximum.y);
    InsertAt(_boxes.maxZ, position, maximum.z);
    InsertAt(_keys, position, key);
    InsertAt(_slots, position, slot);
    Pad(_boxes, GROUP_SIZE);
    UpdateGroupsFrom(position);
    return static_cast<std::uint32_t>(position);
}

void ColliderBucket::Remove(std::uint32_t position) {
    assert(position < _slots.size());
    Unpad(_boxes, _slots.size());
    for (std::vector<float>* column :
         {&_boxes.minX, &_boxes.minY, &_boxes.minZ, &_boxes.maxX, &_boxes.maxY, &_boxes.maxZ}) {
        EraseAt(*column, position);
    }
    EraseAt(_keys, position);
    EraseAt(_slots, position);
    Pad(_boxes, GROUP_SIZE);
    UpdateGroupsFrom(position);
}

// The key is left as it was, so _keys stays sorted and the binary search in Insert stays valid. No
// other box moves, so one group is enough to refresh.
void ColliderBucket::SetBounds(std::uint32_t position, const AxisBox& bounds) {
    assert(position < _slots.size());
    const Vec3 minimum = bounds.Min();
    const Vec3 maximum = bounds.Max();
    _boxes.minX[position] = minimum.x;
    _boxes.minY[position] = minimum.y;
    _boxes.minZ[position] = minimum.z;
    _boxes.maxX[position] = maximum.x;
    _boxes.maxY[position] = maximum.y;
    _boxes.maxZ[position] = maximum.z;
    UpdateGroup(position / GROUP_SIZE);
}

void ColliderBucket::Pad(Columns& columns, std::size_t multiple) {
    // Rounds up to a whole multiple: 17 boxes in groups of 16 give 32 entries, and an empty column
    // stays empty.
    const std::size_t padded = (columns.minX.size() + multiple - 1) / multiple * multiple;
    constexpr float INFINITE = std::numeric_limits<float>::infinity();
    // Minimum +infinity and maximum -infinity: every slab test on such a box
    // enters at +infinity or leaves at -infinity, whatever the ray.
    for (std::vector<float>* column : {&columns.minX, &columns.minY, &columns.minZ}) {
        column->resize(padded, INFINITE);
    }
    for (std::vector<float>* column : {&columns.maxX, &columns.maxY, &columns.maxZ}) {
        column->resize(padded, -INFINITE);
    }
}

void ColliderBucket::Unpad(Columns& columns, std::size_t size) {
    for (std::vector<float>* column :
         {&columns.minX, &columns.minY, &columns.minZ, &columns.maxX, &columns.maxY, &columns.maxZ}) {
        column->resize(size);
    }
}

// Groups before the position keep their members, while every later one gains or loses a box at its
// edges. A change at position 20 therefore starts with group 1.
void ColliderBucket::UpdateGroupsFrom(std::size_t position) {
    const std::size_t groupCount = GroupCount();
    // This can also lengthen the columns by one when a group is added; the loop below then fills
    // in the new entry.
    Unpad(_groups, groupCount);
    for (std::size_t group = position / GROUP_SIZE; group < groupCount; ++group) {
        UpdateGroup(group);
    }
    Pad(_groups, GROUP_WIDTH);
}

void ColliderBucket::UpdateGroup(std::size_t group) {
    const std::size_t begin = group * GROUP_SIZE;
    // The last group may be short: with 20 boxes, group 1 covers positions 16 to 19. The group
    // must hold at least one box, since the results of the searches below are dereferenced.
    const std::size_t end = std::min(begin + GROUP_SIZE, _slots.size());
    const auto low = [&](const std::vector<float>& column) {
        return *std::min_element(column.begin() + static_cast<std::ptrdiff_t>(begin),
                                 column.begin() + static_cast<std::ptrdiff_t>(end));
    };
    const auto high = [&](const std::vector<float>& column) {
        return *std::max_element(column.begin() + static_cast<std::ptrdiff_t>(begin),
                                 column.begin() + static_cast<std::ptrdiff_t>(end));
    };
    _groups.minX[group] = low(_boxes.minX);
    _groups.minY[group] = low(_boxes.minY);
    _groups.minZ[group] = low(_boxes.minZ);
    _groups.maxX[group] = high(_boxes.maxX);
    _groups.maxY[group] = high(_boxes.maxY);
    _groups.maxZ[group] = high(_boxes.maxZ);
}

// The intervals must meet on all three axes, and touching ends count.
bool ColliderBucket::Overlaps(const Columns& columns, std::size_t index, const AxisBox& box) {
    const Vec3 minimum = box.Min();
    const Vec3 maximum = box.Max();
    return columns.minX[index] <= maximum.x && minimum.x <= columns.maxX[index] &&
           columns.minY[index] <= maximum.y && minimum.y <= columns.maxY[index] &&
           columns.minZ[index] <= maximum.z && minimum.z <= columns.maxZ[index];
}

} // namespace furnish
