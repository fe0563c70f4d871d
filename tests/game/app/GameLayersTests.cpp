#include "game/app/GameContent.h"

#include "engine/physics/PhysicsLayers.h"

#include <gtest/gtest.h>

#include <utility>

using namespace furnish;

// The colliders made from content and the masks cast at them hold these slots, so the game's set-up
// must name exactly them; the engine alone names none of them.
TEST(GameLayers, SettingUpTheGamesContentNamesItsLayersAtTheirFixedSlots) {
    PhysicsLayers::ResetToDefaults();
    ASSERT_EQ(PhysicsLayers::LayerFromName("Floor"), -1);

    GameContent content(CONTENT_FIXTURES);
    const std::pair<const char*, int> expected[] = {
        {"Default", 0},
        {"UI", 5},
        {"Floor", 8},
        {"ConnectingSurfaceFloor", 9},
        {"ConnectingSurface", 10},
        {"InteractiveObject", 11},
        {"InteractiveObjectWall", 12},
        {"MovingObject", 13},
    };
    for (const auto& [name, layer] : expected) {
        EXPECT_EQ(PhysicsLayers::LayerFromName(name), layer) << name;
        EXPECT_EQ(PhysicsLayers::LayerName(layer), name);
    }
    for (const int unnamed : {1, 4, 6, 7, 14, 31}) {
        EXPECT_EQ(PhysicsLayers::LayerName(unnamed), "") << unnamed;
    }
    EXPECT_EQ(content.GetResources().Layers()("MovingObject"), 13); // what content files resolve
    PhysicsLayers::ResetToDefaults();
}
