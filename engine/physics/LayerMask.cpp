/*
 * Builds layer masks from names or indices. GetMask ORs together the single bits that FromLayer
 * returns, so a repeated name changes nothing.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsLayers.h"

namespace furnish {

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (const std::string_view name : names) {
        const int layer = PhysicsLayers::LayerFromName(name);
        if (layer < 0) {
            Log::Warning("layer mask: no physics layer is named \"{}\"; it is left out of the mask", name);
            continue;
        }
        mask.value |= FromLayer(layer).value;
    }
    return mask;
}

LayerMask LayerMask::FromLayer(int layer) {
    // Checked before the shift, which is undefined for an amount outside the width of the value.
    // Layer 3 gives 8.
    if (layer < 0 || layer >= PhysicsLayers::LAYER_COUNT) {
        return {};
    }
    return {1u << static_cast<unsigned>(layer)};
}

} // namespace furnish
