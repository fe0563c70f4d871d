/*
 * Keeps one name per layer slot in a single table for the process and finds a layer by walking its
 * slots. Naming a slot goes through the same search, so a non-empty name stands in at most one
 * slot.
 */
#include "engine/physics/PhysicsLayers.h"

#include "engine/core/Log.h"

#include <array>

namespace furnish {

namespace {

using LayerTable = std::array<std::string, PhysicsLayers::LAYER_COUNT>;

// The engine names only its own layers; a game names the rest at start-up.
LayerTable DefaultTable() {
    LayerTable table;
    table[0] = "Default";
    table[5] = "UI";
    return table;
}

// Built on first use, so it is ready even for a caller that runs during static initialisation.
LayerTable& Table() {
    static LayerTable table = DefaultTable();
    return table;
}

} // namespace

int PhysicsLayers::LayerFromName(std::string_view name) {
    // Free slots hold an empty string, so without this test an empty name would match the first
    // free one.
    if (name.empty()) {
        return -1;
    }
    const LayerTable& table = Table();
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        if (table[static_cast<std::size_t>(layer)] == name) {
            return layer;
        }
    }
    return -1;
}

const std::string& PhysicsLayers::LayerName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= LAYER_COUNT) {
        return none;
    }
    return Table()[static_cast<std::size_t>(layer)];
}

bool PhysicsLayers::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= LAYER_COUNT) {
        Log::Error("physics layers: cannot name layer {} \"{}\": the index must be in [0, {})", layer, name,
                   LAYER_COUNT);
        return false;
    }
    // An empty name gives -1 here, so several slots can be free at once.
    const int holder = LayerFromName(name);
    if (holder >= 0 && holder != layer) {
        Log::Error("physics layers: cannot name layer {} \"{}\": layer {} already has that name", layer, name,
                   holder);
        return false;
    }
    Table()[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
}

void PhysicsLayers::ResetToDefaults() {
    Table() = DefaultTable();
}

} // namespace furnish
