/*
 * Writes fixed pairs of layer number and name into the physics layer table; GameContent's
 * constructor calls it before it sets the lookup that resolves layer names through that table.
 */
#include "game/app/GameLayers.h"

#include "engine/physics/PhysicsLayers.h"

#include <string_view>
#include <utility>

namespace furnish {

void NameGameLayers() {
    static constexpr std::pair<int, std::string_view> LAYERS[] = {
        {8, "Floor"},
        {9, "ConnectingSurfaceFloor"},
        {10, "ConnectingSurface"},
        {11, "InteractiveObject"},
        {12, "InteractiveObjectWall"},
        {13, "MovingObject"},
    };
    for (const auto& [layer, name] : LAYERS) {
        PhysicsLayers::SetLayerName(layer, name);
    }
}

} // namespace furnish
