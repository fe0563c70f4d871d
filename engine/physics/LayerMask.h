#pragma once

// A set of physics layers as one bit per layer index, the filter every ray
// query takes.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace furnish {

struct LayerMask {
    std::uint32_t value = 0; // bit i set: layer i is in the set

    // The mask of the named layers; an unknown name is logged and left out.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    // The mask holding one layer index (empty for an index out of range).
    static LayerMask FromLayer(int layer);
    // Every layer.
    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }

    // Whether the layer index is in the set.
    bool Contains(int layer) const { return (FromLayer(layer).value & value) != 0; }
    friend bool operator==(LayerMask, LayerMask) = default;
};

} // namespace furnish
