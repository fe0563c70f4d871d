#pragma once

// The fixture of the level-flow tests: the game's content set-up over the
// fixtures folder (a game scene with three levels, a room with a floor grid,
// boxes with real opening animations, general items, the screens on a canvas
// of scale factor 2 and the pointer hand), scene physics and pointer input
// through the camera picker, a memory key-value store with a fresh table of
// stored values, a clean bus and an in-memory trace.
//
// The game camera looks straight down from y = 10 (orthographic, 8 units of
// height on the 720 x 1280 screen): +X to the right, +Z up the screen. The
// room's floor grid covers x in [-2, 2] and z in [-1, 1] in cells of half a
// unit; the box spot is below the grid, at (1.25, 0, -3).

#include "tests/support/FreshGameState.h"
#include "tests/support/Near.h"
#include "tests/support/SceneTestContext.h"

#include "engine/content/Template.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/Shader.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/picking/CameraScenePicker.h"
#include "engine/pointer/PointerEventData.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/app/GameContent.h"
#include "game/gameplay/BoxObjectController.h"
#include "game/gameplay/BoxesController.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/LevelSettings.h"
#include "game/gui/GUIManager.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/interiors/ShaderTest.h"
#include "game/persistence/Saves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace furnish::test {

// Members are destroyed in reverse order: input and physics go first, then the scene shuts
// down (running every deactivation) while the content, the store and the stored values are
// still there.
class GameplayTest : public ::testing::Test {
protected:
    GameplayTest() {
        GameEvents::OnLevelStarted.Add(HandlerKey{this, {1, 0}}, [this] { ++levelStarted; });
        GameEvents::OnAllInteriorsPlaced.Add(HandlerKey{this, {2, 0}}, [this] { ++allPlaced; });
        GameEvents::OnHandUpdate.Add(HandlerKey{this, {3, 0}},
                                     [this](Vec3 position) { handUpdates.push_back(position); });
        GUIManager::OnCurrentChanged.Add(HandlerKey{this, {4, 0}},
                                         [this](ScreenTypes type) { screensShown.push_back(type); });
        input.SetScenePicker(&picker);
    }

    // Loads a fixture template that must load and makes an instance of it as a root of the scene.
    SceneObject* Spawn(const std::string& name) {
        Result<TemplateRef> loaded = content.GetResources().LoadTemplate(name);
        EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
        return loaded ? loaded.Value()->Instantiate(*context.scene) : nullptr;
    }
    // A fixture template that must load.
    TemplateRef LoadTemplate(const std::string& name) {
        Result<TemplateRef> loaded = content.GetResources().LoadTemplate(name);
        EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
        return loaded ? std::move(loaded).Value() : TemplateRef{};
    }

    // Puts the screens and the game scene in place and runs the first frame, in which the
    // gameplay controller builds the level of the stored level number.
    void StartGame() {
        gui = Spawn("GUI");
        game = Spawn("Game");
        ASSERT_TRUE(gui && game);
        boxes = game->GetComponent<BoxesController>();
        RunFrames();
    }

    void RunFrames(int count = 1) { context.RunFrames(count); }

    // A press and release on the button, as the input system delivers it.
    void Click(const std::string& path) {
        SceneObject* object = gui->Find(path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<Button>()->OnPointerClick(PointerEventData{});
    }

    // The screen position of a world point through the game camera.
    static Vec2 ScreenPoint(Vec3 world) {
        const Vec3 screen = Camera::Main()->WorldToScreenPoint(world);
        return Vec2(screen.x, screen.y);
    }
    // A tap (press and release) on the screen over the world point, delivered in the next frame.
    void Tap(Vec3 world) {
        input.QueuePress(ScreenPoint(world));
        input.QueueRelease(ScreenPoint(world));
        RunFrames();
    }
    // Taps the current box.
    BoxObjectController* TapBox() {
        BoxObjectController* box = boxes->CurrentBox();
        EXPECT_NE(box, nullptr);
        if (box) {
            Tap(box->Owner().Position());
        }
        return box;
    }
    // Runs frames until the box has hidden itself (at most two seconds).
    void RunUntilHidden(const BoxObjectController& box) {
        for (int frame = 0; frame < 120 && box.Owner().ActiveSelf(); ++frame) {
            RunFrames();
        }
        ASSERT_FALSE(box.Owner().ActiveSelf()) << "the box never hid";
    }
    // Taps the current box and waits until it hands its item out.
    InteriorObjectController* Unpack() {
        BoxObjectController* box = TapBox();
        if (!box) {
            return nullptr;
        }
        Ref<BoxObjectController> opened = box;
        RunUntilHidden(*box);
        return opened ? opened->ActiveObject() : nullptr;
    }
    // Drags an activated item with a real pointer: a press on it, a move that puts its lifted
    // point over the world point and a release there, all within the next frame.
    void Place(const InteriorObjectController& item, Vec3 world) {
        input.QueuePress(ScreenPoint(item.Owner().Position()));
        const Vec2 lifted = ScreenPoint(world) - item.FingerOffset();
        input.QueueMove(lifted);
        input.QueueRelease(lifted);
        RunFrames();
    }

    // Every item in the loaded scenes, active or not.
    std::vector<InteriorObjectController*> Items() {
        std::vector<InteriorObjectController*> items;
        context.engine.Scenes().FindComponents(items, Inactive::Include);
        return items;
    }
    // The running tasks of a component.
    std::size_t RunningTasks(const Component& component) {
        return context.engine.Tasks().CountOwned(component.Id(), TaskSelection::Tasks);
    }

    // Declared first, so that they outlive the scene, whose shutdown may still raise events.
    int levelStarted = 0;
    int allPlaced = 0;
    std::vector<Vec3> handUpdates;
    std::vector<ScreenTypes> screensShown;

    MemoryKeyValueStore store;
    FreshGameState state{store};
    GameContent content{GAMEPLAY_FIXTURES};
    SceneTestContext context;
    Physics physics{context.engine};
    CameraScenePicker picker;
    PointerInput input{context.engine};

    SceneObject* gui = nullptr;
    SceneObject* game = nullptr;
    BoxesController* boxes = nullptr;
};

} // namespace furnish::test
