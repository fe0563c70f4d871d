#pragma once

// The process-wide table of named physics layers. Content and game code refer
// to layers by name; colliders and ray masks use the layer's index. There are
// at most 32 layers so that a mask fits in 32 bits. The engine names "Default"
// (0) and "UI" (5) and keeps slots 1 to 7 for itself; a game names its own
// layers from 8 up, so that engine layers added later never renumber content.

#include <string>
#include <string_view>

namespace furnish {

class PhysicsLayers {
public:
    // Number of layer slots; a layer index is in [0, LAYER_COUNT).
    static constexpr int LAYER_COUNT = 32;

    // Index of the layer with this name, or -1 when no layer has it.
    static int LayerFromName(std::string_view name);
    // Name of the layer, empty for an unnamed slot or an index out of range.
    static const std::string& LayerName(int layer);
    // Names a layer slot; an empty name frees it. Refuses (logs, returns false)
    // an index out of range or a name that another slot already holds.
    static bool SetLayerName(int layer, std::string_view name);
    // Restores the engine's table: "Default" (0) and "UI" (5), every other slot free.
    static void ResetToDefaults();
};

} // namespace furnish
