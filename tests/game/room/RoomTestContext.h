#pragma once

// A scene with physics and a content database over the room fixtures, with
// the room, graphics and physics components registered, so tests can build
// rooms and footprints from the same kind of files the game loads.

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/graphics/GraphicsContent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsLayers.h"
#include "game/app/GameLayers.h"
#include "game/room/RoomComponents.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

#include <string>

namespace furnish::test {

// The layer of the wall footprint cells in the fixtures; its triggers ignore each other, so
// neighbouring cells of one footprint never count as walls.
inline constexpr int WALL_SENSOR_LAYER = 14;

class RoomTestContext : public SceneTestContext {
public:
    RoomTestContext() : resources(CONTENT_FIXTURES) {
        PhysicsLayers::ResetToDefaults();
        NameGameLayers();
        PhysicsLayers::SetLayerName(WALL_SENSOR_LAYER, "WallSensor");
        physics.World().SetLayerCollision(WALL_SENSOR_LAYER, WALL_SENSOR_LAYER, false);
        RegisterRoomComponents(resources.Components());
        RegisterGraphicsComponents(resources.Components());
        RegisterGraphicsAssets(resources.Assets());
        RegisterPhysicsComponents(resources.Components());
        resources.SetLayerLookup(&PhysicsLayers::LayerFromName);
    }
    ~RoomTestContext() { PhysicsLayers::ResetToDefaults(); }

    // Instantiates a fixture template that must load, under the parent or as a scene root.
    SceneObject* Instantiate(const std::string& name, SceneObject* parent = nullptr) {
        Result<TemplateRef> loaded = resources.LoadTemplate(name);
        EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
        if (!loaded) {
            return nullptr;
        }
        return parent ? loaded.Value()->Instantiate(parent) : loaded.Value()->Instantiate(*scene);
    }

    // A solid box collider on the default layer, as a wall.
    SceneObject* AddWall(const std::string& name, Vec3 position, Vec3 size) {
        SceneObject* wall = Create(name);
        wall->SetLocalPosition(position);
        wall->AddComponent<BoxCollider>()->SetSize(size);
        return wall;
    }

    Physics physics{engine};
    Resources resources;
};

} // namespace furnish::test
