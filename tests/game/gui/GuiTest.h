#pragma once

// The fixture of the screen tests: a content database over a temporary
// folder holding the screens, the level flow and the rooms as content files
// (screens and their fields are content, never set by code), a memory
// key-value store with a fresh table of stored values, a clean bus, an
// in-memory trace and a scene to instantiate into.

#include "tests/engine/storage/TemporaryDirectory.h"
#include "tests/support/FreshGameState.h"
#include "tests/support/SceneTestContext.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ComponentType.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Trace.h"
#include "engine/graphics/GraphicsContent.h"
#include "engine/pointer/PointerEventData.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/LevelSettings.h"
#include "game/gui/GUIManager.h"
#include "game/gui/GUIScreen.h"
#include "game/gui/GuiComponents.h"
#include "game/persistence/Saves.h"
#include "game/room/RoomComponents.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace furnish::test {

// A screen that writes "<object>.<hook>" to a journal for PreInit, Show and its activity.
class RecordingScreen : public GUIScreen {
public:
    static inline std::vector<std::string>* journal = nullptr;
    // The data handed to the last Show.
    IData* lastData = nullptr;

    void Show(IData* data) override {
        lastData = data;
        Record("show");
    }
    void PreInit() override { Record("preinit"); }

    static void Describe(ComponentType<RecordingScreen>& type) { type.Base<GUIScreen>(); }

protected:
    void OnBecameActive() override { Record("active"); }
    void OnBecameInactive() override { Record("inactive"); }

private:
    void Record(const char* hook) {
        if (journal) {
            journal->push_back(Owner().Name() + "." + hook);
        }
    }
};

// The game's screens as the game's content lays them out: the manager on the canvas, each
// screen a child with its widgets.
inline constexpr const char* GUI_TEMPLATE = R"({
    "name": "GUI",
    "components": [
        {"type": "Canvas", "id": "canvas"},
        {"type": "UiRaycaster", "id": "raycaster"},
        {"type": "GUIManager", "_screens": ["GUI/Main", "GUI/Game", "GUI/Result"],
         "_transactionImage": "GUI/Transaction", "_rootCanvas": "#canvas", "_graphicRaycaster": "#raycaster"}
    ],
    "children": [
        {"name": "Main", "components": [{"type": "MainScreen", "_screenType": "Main", "_button": "GUI/Main/Start"}],
         "children": [{"name": "Start", "components": [{"type": "Button"}]}]},
        {"name": "Game",
         "components": [{"type": "GameScreen", "_screenType": "Game", "_2dCameraToggle": "GUI/Game/TopDown",
                         "_readyButton": "GUI/Game/Ready", "_restartButton": "GUI/Game/Restart"}],
         "children": [
             {"name": "TopDown", "components": [{"type": "Toggle"}]},
             {"name": "Ready", "components": [{"type": "Button"}]},
             {"name": "Restart", "components": [{"type": "Button"}]}
         ]},
        {"name": "Result",
         "components": [{"type": "ResultScreen", "_screenType": "Result", "_reward": 25,
                         "_rewardLabel": "GUI/Result/Reward", "_continueButton": "GUI/Result/Continue"}],
         "children": [
             {"name": "Reward", "components": [{"type": "Text"}]},
             {"name": "Continue", "components": [{"type": "Button"}]},
             {"name": "Money", "components": [{"type": "Text"}, {"type": "GUIMoneyLabel", "_moneyLabel": "GUI/Result/Money"}]}
         ]},
        {"name": "Transaction", "active": false, "components": [{"type": "UiImage"}]}
    ]
})";

// A manager over recording screens, without a UI hit tester; the second Main is never reached.
inline constexpr const char* RECORDING_GUI_TEMPLATE = R"({
    "name": "GUI",
    "components": [{"type": "GUIManager", "_screens": ["GUI/Main", "GUI/Game", "GUI/Result", "GUI/SecondMain"]}],
    "children": [
        {"name": "Main", "components": [{"type": "RecordingScreen", "_screenType": "Main"}]},
        {"name": "Game", "components": [{"type": "RecordingScreen", "_screenType": "Game"}]},
        {"name": "Result", "components": [{"type": "RecordingScreen", "_screenType": "Result"}]},
        {"name": "SecondMain", "components": [{"type": "RecordingScreen", "_screenType": "Main"}]}
    ]
})";

// The level flow: two levels in the list, an empty room parent, a box controller (the levels
// have no items) and the camera controller with its two poses.
inline constexpr const char* GAMEPLAY_TEMPLATE = R"({
    "name": "Gameplay",
    "components": [
        {"type": "GameplayController", "_levelsController": "#levels", "_roomObjectTransform": "Gameplay/Rooms",
         "_boxesController": "#boxes", "_cameraController": "#camera"},
        {"type": "LevelsController", "id": "levels", "_levels": ["First", "Second"]},
        {"type": "BoxesController", "id": "boxes"},
        {"type": "CameraController", "id": "camera", "_3dCameraPositionTransform": "Gameplay/Pose3d",
         "_2dCameraPositionTransform": "Gameplay/Pose2d", "_cameraTransform": "Gameplay/Camera",
         "_transactionDuration": 0.5}
    ],
    "children": [
        {"name": "Rooms"},
        {"name": "Camera", "position": [0, 6, -6], "rotation": [45, 0, 0]},
        {"name": "Pose3d", "position": [0, 6, -6], "rotation": [45, 0, 0]},
        {"name": "Pose2d", "position": [0, 12, 0], "rotation": [90, 0, 0]}
    ]
})";

// A design variant of a room: its object name, its icon, and whether the template has it active.
struct RoomVariant {
    std::string name;
    std::string icon;
    bool active = true;
};

// A button of the design picker: its object name and whether it is active.
struct PickerButton {
    std::string name;
    bool active = true;
};

// Members are destroyed in reverse order: the scene shuts down (running every screen's
// deactivation) while the content, the store and the stored values are still there.
class GuiTest : public ::testing::Test {
protected:
    GuiTest() {
        RegisterUiComponents(resources.Components());
        RegisterGraphicsComponents(resources.Components());
        RegisterRoomComponents(resources.Components());
        RegisterGameplayComponents(resources.Components());
        RegisterGuiComponents(resources.Components());
        resources.Components().Register<RecordingScreen>("RecordingScreen");
        RegisterLevelAssets(resources);
        RecordingScreen::journal = &context.journal;

        WriteContent("templates/GUI.json", GUI_TEMPLATE);
        WriteContent("templates/RecordingGUI.json", RECORDING_GUI_TEMPLATE);
        WriteContent("templates/Gameplay.json", GAMEPLAY_TEMPLATE);
        WriteContent("levels/First.json", R"({"room": "Room", "interiors": []})");
        WriteContent("levels/Second.json", R"({"room": "Room", "interiors": []})");
        WriteRoom({{"Variant0", "Red"}, {"Variant1", "Green"}, {"Variant2", "Blue"}});
    }
    ~GuiTest() override { RecordingScreen::journal = nullptr; }

    // Writes a content file below the content root ("templates/Room.json"), replacing it.
    void WriteContent(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        testing::WriteFile(path, text);
    }

    // The room template "Room" with these design variants as its children, in order.
    void WriteRoom(const std::vector<RoomVariant>& variants) {
        std::string children;
        for (const RoomVariant& variant : variants) {
            children += fmt::format(
                R"({}{{"name": "{}", "active": {}, "components": [{{"type": "RoomDesignObject", "_icon": "{}"}}]}})",
                children.empty() ? "" : ",", variant.name, variant.active, variant.icon);
        }
        WriteContent("templates/Room.json", fmt::format(R"({{"name": "Room", "children": [{}]}})", children));
    }

    // The picker template "Picker": a GUIDesignController with these buttons, each with an icon
    // image and an outline (authored active, so a test sees the picker switch it off).
    void WritePicker(const std::vector<PickerButton>& items) {
        std::string children;
        for (const PickerButton& item : items) {
            children += fmt::format(
                R"({0}{{"name": "{1}", "active": {2},
                    "components": [{{"type": "Button"}},
                                   {{"type": "GUIDesignItem", "_icon": "Picker/{1}/Icon", "_button": "Picker/{1}",
                                    "_selectedOutline": "Picker/{1}/Outline"}}],
                    "children": [{{"name": "Icon", "components": [{{"type": "UiImage"}}]}}, {{"name": "Outline"}}]}})",
                children.empty() ? "" : ",", item.name, item.active);
        }
        WriteContent(
            "templates/Picker.json",
            fmt::format(
                R"({{"name": "Picker", "components": [{{"type": "GUIDesignController"}}], "children": [{}]}})",
                children));
    }

    // Loads a template that must load and makes an instance of it as a root of the test scene.
    SceneObject* Spawn(const std::string& name) {
        Result<TemplateRef> loaded = resources.LoadTemplate(name);
        EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
        if (!loaded) {
            return nullptr;
        }
        return loaded.Value()->Instantiate(*context.scene);
    }

    // The component of type T on the object at the path below the root; fails the test when absent.
    template <typename T>
    static T* Get(SceneObject* root, std::string_view path = {}) {
        EXPECT_NE(root, nullptr);
        if (!root) {
            return nullptr;
        }
        SceneObject* object = path.empty() ? root : root->Find(path);
        EXPECT_NE(object, nullptr) << "no object " << path << " below " << root->Path();
        T* component = object ? object->GetComponent<T>() : nullptr;
        EXPECT_NE(component, nullptr)
            << "no such component on " << (object ? object->Path() : std::string(path));
        return component;
    }

    // A press and release on the button or toggle, as the input system delivers it.
    static void Click(Selectable* widget) {
        ASSERT_NE(widget, nullptr);
        widget->OnPointerClick(PointerEventData{});
    }

    // The trace lines of one event, in order.
    static std::vector<std::string> TraceLinesOf(const std::string& event) {
        std::vector<std::string> found;
        const std::string marker = fmt::format(R"("event":"{}")", event);
        for (const std::string& line : Trace::Lines()) {
            if (line.find(marker) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    furnish::testing::TemporaryDirectory folder;
    MemoryKeyValueStore store;
    FreshGameState state{store};
    Resources resources{folder.Path().string()};
    SceneTestContext context;
};

} // namespace furnish::test
