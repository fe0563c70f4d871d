#pragma once

// A game scene for the interior objects: a real gameplay controller built from
// a fixture template, with its level's room (floor surface, walls on +X and +Z
// that put MaxX at 3 and MaxZ at 4), a game camera looking straight down
// (+X to the right, +Z up the screen), scene physics, pointer input through
// the camera picker, and a content database over the fixtures that holds the
// two footprint templates.
//
// Floor cells are half a unit square, centred on odd multiples of 0.25, with
// their tops at y = -0.24; a test lays out the groups it needs. Items are built
// in code with the template layout the controller expects: controller, box
// collider and animator on the root, the connecting surface as child 0, the
// model as child 1.

#include "engine/animation/AnimationContent.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsContent.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/Shader.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/picking/CameraScenePicker.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/LevelSettings.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/interiors/InteriorsComponents.h"
#include "game/interiors/ShaderTest.h"
#include "game/room/ConnectingCellsParent.h"
#include "game/room/ConnectingCellsParentFloor.h"
#include "game/room/PlacementCell.h"
#include "game/room/PlacementCellFloor.h"
#include "game/room/RoomComponents.h"
#include "tests/support/FreshGameState.h"
#include "tests/support/Near.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace furnish::test {

// The layer of the wall footprint cells in the fixtures: their triggers notice the walls
// (on the default layer) and nothing else.
inline constexpr int WALL_SENSOR_LAYER = 14;
// Where the floor cells' tops are.
inline constexpr float FLOOR_CELL_TOP = -0.24f;
// Side of every cell.
inline constexpr float CELL = 0.5f;

class InteriorsTestContext : public SceneTestContext {
public:
    InteriorsTestContext()
        : resources(CONTENT_FIXTURES), animations(std::string(CONTENT_FIXTURES) + "/animation") {
        FreshGameState::Reset();
        input.SetScenePicker(&picker);
        PhysicsLayers::SetLayerName(WALL_SENSOR_LAYER, "WallSensor");
        for (int layer = 1; layer < PhysicsLayers::LAYER_COUNT; ++layer) {
            physics.World().SetLayerCollision(WALL_SENSOR_LAYER, layer, false);
        }
        // The animatable types must be known before clips are read.
        RegisterInteriorsComponents(resources.Components());
        RegisterGameplayComponents(resources.Components());
        RegisterRoomComponents(resources.Components());
        RegisterGraphicsComponents(resources.Components());
        RegisterGraphicsAssets(resources.Assets());
        RegisterPhysicsComponents(resources.Components());
        RegisterAnimationComponents(resources.Components());
        RegisterAnimationAssets(resources.Assets(), animations);
        RegisterLevelAssets(resources);
        resources.SetLayerLookup(&PhysicsLayers::LayerFromName);

        SceneObject* gameplayObject = Instantiate("Gameplay");
        gameplay = gameplayObject->GetComponent<GameplayController>();
        RunFrames(); // the controller's first run builds the level
        room = gameplay->CurrentRoom();
        camera = Camera::Main();
        EXPECT_TRUE(room && camera);
        itemController = animations.Controller("Item").Value();
    }
    ~InteriorsTestContext() { FreshGameState::Reset(); }

    // Instantiates a fixture template that must load, as a root of the scene.
    SceneObject* Instantiate(const std::string& name) {
        Result<TemplateRef> loaded = resources.LoadTemplate(name);
        EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
        return loaded ? loaded.Value()->Instantiate(*scene) : nullptr;
    }

    // A group of countX x countZ floor cells under the room whose -X, -Z corner is at (x, z).
    template <typename Group = ConnectingCellsParentFloor>
    SceneObject* AddFloorGroup(const std::string& name, float x, float z, int countX, int countZ) {
        SceneObject* group = Create(name, room);
        group->AddComponent<Group>();
        for (int i = 0; i < countZ; ++i) {
            for (int j = 0; j < countX; ++j) {
                SceneObject* cell = Create(name + "_" + std::to_string(j) + "_" + std::to_string(i), group);
                cell->SetLayer(PhysicsLayers::LayerFromName("ConnectingSurfaceFloor"));
                cell->SetPosition({x + CELL * (static_cast<float>(j) + 0.5f), FLOOR_CELL_TOP - 0.01f,
                                   z + CELL * (static_cast<float>(i) + 0.5f)});
                cell->AddComponent<BoxCollider>()->SetSize({CELL, 0.02f, CELL});
                cell->AddComponent<PlacementCellFloor>();
            }
        }
        physics.SyncColliders();
        return group;
    }
    // The room's usual floor: one floor group over x in [-3, 3] and z in [-4, 4].
    SceneObject* AddFloor() { return AddFloorGroup("Floor", -3.0f, -4.0f, 12, 16); }

    // An item of the kind, `size` wide, high and deep, standing in the box spot turned by `yaw`
    // degrees, with a top of countX x countZ cells under a plain group (none by default), and
    // initialised and recalculated the way its box does it.
    template <typename Kind>
    Kind* AddItem(const std::string& name, Vec3 size, int topCellsX = 0, int topCellsZ = 0,
                  float yaw = 0.0f) {
        SceneObject* item = Create(name);
        item->SetPosition({0.0f, 0.0f, -3.0f});
        Kind* controller = item->AddComponent<Kind>();
        BoxCollider* collider = item->AddComponent<BoxCollider>();
        collider->SetCenter({0.0f, size.y / 2.0f, 0.0f});
        collider->SetSize(size);
        item->AddComponent<Animator>()->SetController(itemController);

        SceneObject* surface = Create("Surface", item);
        surface->SetLocalPosition({0.0f, size.y, 0.0f});
        surface->AddComponent<ConnectingCellsParent>();
        for (int i = 0; i < topCellsZ; ++i) {
            for (int j = 0; j < topCellsX; ++j) {
                SceneObject* cell = Create("Top_" + std::to_string(j) + "_" + std::to_string(i), surface);
                cell->SetLayer(PhysicsLayers::LayerFromName("ConnectingSurface"));
                cell->SetLocalPosition(
                    {CELL * (static_cast<float>(j) + 0.5f - static_cast<float>(topCellsX) / 2.0f), 0.0f,
                     CELL * (static_cast<float>(i) + 0.5f - static_cast<float>(topCellsZ) / 2.0f)});
                cell->AddComponent<BoxCollider>()->SetSize({CELL, 0.02f, CELL});
                cell->AddComponent<PlacementCell>();
            }
        }
        SceneObject* model = Create("Model", item);
        model->SetLocalPosition({0.0f, size.y / 2.0f, 0.0f});
        model->SetLocalScale(size);
        model->AddComponent<MeshRenderer>("Cube")->SetSharedMaterial(wood);

        controller->Initialize();
        item->SetRotation(glm::angleAxis(glm::radians(yaw), Vec3(0.0f, 1.0f, 0.0f)));
        controller->Recalculate();
        physics.SyncColliders();
        return controller;
    }

    // Activates every item, as their boxes would.
    static void Activate(std::initializer_list<InteriorObjectController*> items) {
        for (InteriorObjectController* item : items) {
            item->Activate();
        }
    }

    // The pointer event whose lifted point (the pointer plus the finger offset) lies over the
    // world point.
    PointerEventData PointerOver(const InteriorObjectController& item, Vec3 world) const {
        const Vec3 screen = camera->WorldToScreenPoint(world);
        PointerEventData eventData;
        eventData.position = Vec2(screen.x, screen.y) - item.FingerOffset();
        eventData.pressPosition = eventData.position;
        return eventData;
    }
    // Presses the item with its lifted point over the world point.
    void Lift(InteriorObjectController& item, Vec3 world) {
        lastPointer = PointerOver(item, world);
        item.OnPointerDown(lastPointer);
    }
    // Drags the pressed item's lifted point over the world point.
    void Drag(InteriorObjectController& item, Vec3 world) {
        lastPointer = PointerOver(item, world);
        item.OnDrag(lastPointer);
    }
    // Releases the item where the last press or drag left the pointer, then lets a frame pass.
    void Release(InteriorObjectController& item) {
        item.OnPointerUp(lastPointer);
        RunFrames();
    }
    // Releases the item with the pointer at a screen position (where a search left the finger).
    void ReleaseAt(InteriorObjectController& item, Vec2 pointer) {
        lastPointer.position = pointer;
        Release(item);
    }
    // Lifts the item with its lifted point over the world point and releases it there.
    void Drop(InteriorObjectController& item, Vec3 world) {
        Lift(item, world);
        Release(item);
    }

    // The floor or top cell straight below a world point, found by a real ray.
    PlacementCell* CellBelow(Vec3 world, const char* layer = "ConnectingSurfaceFloor") const {
        const RayHit hit = Physics::Raycast({world + Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)}, 50.0f,
                                            LayerMask::GetMask({layer}));
        return hit.collider ? hit.collider->Owner().GetComponent<PlacementCell>() : nullptr;
    }

    Physics physics{engine};
    CameraScenePicker picker;
    PointerInput input{engine};
    Resources resources;
    AnimationLibrary animations;
    GameplayController* gameplay = nullptr;
    SceneObject* room = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<const AnimatorController> itemController;
    MaterialPtr wood = Material::Create("Wood");
    PointerEventData lastPointer; // where Lift and Drag last put the pointer
};

} // namespace furnish::test
