/*
 * Builds the level to play and moves the player through the main, game and result screens. The
 * first run, the next-level event and the restart event all end in CreateLevel, which swaps the
 * room, hands the items to the box controller and shows the main screen. Hiding that screen leads
 * to the game screen and the level-started event, and the level-complete event leads to the result
 * screen.
 */
#include "game/gameplay/GameplayController.h"

#include "engine/content/ComponentType.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/BoxesController.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/LevelsController.h"
#include "game/gui/GUIManager.h"
#include "game/gui/MainScreen.h"
#include "game/persistence/Saves.h"

namespace furnish {

namespace {
// The first child of the object that is not queued for destruction, or null.
SceneObject* FirstRemainingChild(const SceneObject& parent) {
    for (std::size_t index = 0; index < parent.ChildCount(); ++index) {
        if (!parent.Child(index)->IsDestroyQueued()) {
            return parent.Child(index);
        }
    }
    return nullptr;
}
} // namespace

void GameplayController::OnBecameActive() {
    GameEvents::OnNextLevel.Add(this, &GameplayController::OnNextLevel);
    GameEvents::OnLevelComplete.Add(this, &GameplayController::OnLevelComplete);
    GameEvents::OnLevelRestarted.Add(this, &GameplayController::OnLevelRestarted);
}

// Mirrors OnBecameActive pair by pair; a handler added there but not removed here would leave the
// bus calling an inactive controller.
void GameplayController::OnBecameInactive() {
    GameEvents::OnNextLevel.Remove(this, &GameplayController::OnNextLevel);
    GameEvents::OnLevelComplete.Remove(this, &GameplayController::OnLevelComplete);
    GameEvents::OnLevelRestarted.Remove(this, &GameplayController::OnLevelRestarted);
}

void GameplayController::OnFirstRun() {
    CreateLevel();
}

void GameplayController::CreateLevel() {
    // Checked before anything changes, so a missing reference leaves the current room and boxes
    // untouched. The camera controller and spawn point are not needed for building and are not
    // checked.
    if (!_levelsController || !_roomObjectTransform || !_boxesController) {
        Log::Error("'{}': the gameplay controller misses its level list, room parent or box controller",
                   Owner().Path());
        return;
    }
    _currentLevelSettings = _levelsController->GetCurrentLevelSettings();
    // The level list has already logged the reason for a null, and the previous room and the
    // screen stay as they are.
    if (!_currentLevelSettings) {
        return;
    }
    SceneObject* roomParent = _roomObjectTransform.Get();
    // The removal completes at the end of the frame, so a room destroyed by an earlier build in
    // this frame is still the first child; the previous room is the first one not on its way out.
    if (SceneObject* previousRoom = FirstRemainingChild(*roomParent)) {
        Destroy(previousRoom);
    }
    // A level without a room template still goes on: the current room becomes null, the trace
    // shows an empty path and the items are handed over all the same.
    _currentRoom = _currentLevelSettings->RoomObject()
                       ? _currentLevelSettings->RoomObject()->Instantiate(roomParent)
                       : nullptr;
    TraceLine("level_built")
        .Field("level", Saves::CurrentLevel().Value())
        .Field("settings", _currentLevelSettings->Name())
        .Field("room", _currentRoom ? _currentRoom->Path() : std::string());
    _boxesController->Initialize(_currentLevelSettings->Interiors());
    GUIManager* gui = GUIManager::Instance();
    // Without a GUI the level is still complete at this point; only the screens are left out.
    if (!gui) {
        return;
    }
    auto* mainScreen = dynamic_cast<MainScreen*>(gui->ShowScreen(ScreenTypes::Main, nullptr));
    if (mainScreen) {
        // Removed first, so the handler stays attached once however many levels are built.
        mainScreen->OnHide.Remove(this, &GameplayController::MainScreenOnHide);
        mainScreen->OnHide.Add(this, &GameplayController::MainScreenOnHide);
    }
}

// The level-started event is raised after the game screen has been requested, and also when there
// is no GUI manager.
void GameplayController::MainScreenOnHide() {
    if (GUIManager* gui = GUIManager::Instance()) {
        gui->ShowScreen(ScreenTypes::Game, nullptr);
    }
    GameEvents::OnLevelStarted.Raise();
}

void GameplayController::OnLevelComplete() {
    if (GUIManager* gui = GUIManager::Instance()) {
        gui->ShowScreen(ScreenTypes::Result, nullptr);
    }
}

// The stored number was raised before this event, so the same build that repeats a level on
// restart yields the following one here: with 4 stored, restart builds 4 again, while continuing
// stores 5 first.
void GameplayController::OnNextLevel() {
    CreateLevel();
}

void GameplayController::OnLevelRestarted() {
    CreateLevel();
}

void GameplayController::Describe(ComponentType<GameplayController>& type) {
    type.Field("_levelsController", &GameplayController::_levelsController)
        .Field("_roomObjectTransform", &GameplayController::_roomObjectTransform)
        .Field("_boxesController", &GameplayController::_boxesController)
        .Field("_cameraController", &GameplayController::_cameraController)
        .Field("_objectFinalSpawnTransform", &GameplayController::_objectFinalSpawnTransform);
}

} // namespace furnish
